#pragma once

#include "app/form/FormView.h"
#include "app/form/dorvu.h"
#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>

namespace dorvane::form {

struct StartedForm {
    std::unique_ptr<platform::FileSystem> fileSystem;
    std::unique_ptr<Tdorvf> form;  // empty when start-up failed
    std::string failureClass;      // the class of the error that stopped start-up
    bool settingsUnreadable = false;  // it was an EConfigurationError: the user's to mend
};

using FileSystemFactory = std::function<std::unique_ptr<platform::FileSystem>()>;
using SkinAttachment = std::function<void(Tdorvf& form)>;

// Start-up up to the first showing: the file system, the form, the skin's
// attachment to the models, then the first reading of every control. An error on the way
// passes no guard: the view shows the start-up failure box and no form is returned.
StartedForm startForm(FormView& view, const FileSystemFactory& makeFileSystem, const SkinAttachment& attachSkin);

}  // namespace dorvane::form
