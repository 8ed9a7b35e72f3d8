#pragma once

#include "app/form/dorvu.h"
#include "platform/FileSystem.h"
#include "tests/support/RecordingView.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::testing {

// The real form over a file system, prepared as for its first showing, with a recording view.
class FormUnderTest {
public:
    // The view is prepared before the form is built, which asks it for its schedules.
    explicit FormUnderTest(platform::FileSystem& fileSystem, const std::function<void(RecordingView&)>& prepareView = {});
    // In the user's order and settings rather than the defaults.
    FormUnderTest(platform::FileSystem& fileSystem, const form::UserChoices& choices);

    // Moves the tree as opening a folder in the window does.
    void openFolder(std::string_view path) { form.drlb.moveToFolder(path); }
    // Ticks or unticks "Generate Files" the way a user does: with clicks.
    void setGenerateFiles(bool ticked);

    std::vector<std::string> logLines() const;
    const std::string& cursdl() const { return form.labelText(form::ControlId::cursdl); }
    const std::string& dfl() const { return form.labelText(form::ControlId::dfl); }
    const std::string& seldirl() const { return form.labelText(form::ControlId::seldirl); }

    RecordingView view;
    form::Tdorvf form;

private:
    FormUnderTest(platform::FileSystem& fileSystem, const form::UserChoices& choices,
                  const std::function<void(RecordingView&)>& prepareView);
};

std::vector<std::string> bufferLines(const playlist::LineBuffer& buffer);

}  // namespace dorvane::testing
