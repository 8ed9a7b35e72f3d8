#pragma once

#include "app/form/FormView.h"
#include "app/form/UserChoices.h"
#include "app/form/dorvu.h"
#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace dorvane::form {

struct StartedForm {
    std::unique_ptr<platform::FileSystem> fileSystem;
    std::unique_ptr<Tdorvf> form;  // empty when start-up failed
    std::string failureClass;      // the class of the error that stopped start-up
    bool settingsUnreadable = false;  // it was an EConfigurationError: the user's to mend
};

// What the form is built on: the file system and the user's choices (the defaults when a test
// hands over a file system alone).
struct StartingSystem {
    StartingSystem(std::unique_ptr<platform::FileSystem> files, UserChoices userChoices = {})
        : fileSystem(std::move(files)), choices(std::move(userChoices)) {}
    std::unique_ptr<platform::FileSystem> fileSystem;
    UserChoices choices;
};

using SystemFactory = std::function<StartingSystem()>;
using SkinAttachment = std::function<void(Tdorvf& form)>;

// What both programs start with: this machine's file system, the user's collation and the
// settings the environment gives. Throws EConfigurationError for a setting it cannot read.
StartingSystem thisMachine();

// Start-up up to the first showing: the file system, the form, the skin's
// attachment to the models, then the first reading of every control. An error on the way
// passes no guard: the view shows the start-up failure box and no form is returned.
StartedForm startForm(FormView& view, const SystemFactory& makeSystem, const SkinAttachment& attachSkin);

}  // namespace dorvane::form
