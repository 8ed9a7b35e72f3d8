/*
 * Builds the real form around a recording view: the public constructors delegate to a private one
 * that prepares the view first, then links the view to the form's log and caption and readies the
 * first show.
 */
#include "tests/support/FormUnderTest.h"

#include "tests/support/MappedDrives.h"

namespace dorvane::testing {
namespace {

// Lets the view be prepared inside the member initialiser, before the form that receives it is
// built; `view` is declared before `form`, so it already exists.
RecordingView& prepared(RecordingView& view, const std::function<void(RecordingView&)>& prepare) {
    if (prepare) prepare(view);
    return view;
}

}  // namespace

FormUnderTest::FormUnderTest(platform::FileSystem& fileSystem, const std::function<void(RecordingView&)>& prepareView)
    : FormUnderTest(fileSystem, {}, prepareView) {}

FormUnderTest::FormUnderTest(platform::FileSystem& fileSystem, const form::UserChoices& choices)
    : FormUnderTest(fileSystem, choices, {}) {}

FormUnderTest::FormUnderTest(platform::FileSystem& fileSystem, const form::UserChoices& choices,
                             const std::function<void(RecordingView&)>& prepareView)
    : form(fileSystem, choices, prepared(view, prepareView)) {
    view.runLogLines = &form.m3tm;
    view.shownLog = bufferLines(form.m3tm);
    view.caption = form.caption();
    form.prepareFirstShow();
}

void FormUnderTest::setGenerateFiles(bool ticked) {
    // Clicks only when the state differs, since a click toggles it.
    if (form.genecbChecked() != ticked) form.genecbClick();
}

std::vector<std::string> FormUnderTest::logLines() const { return bufferLines(form.m3tm); }

std::vector<std::string> bufferLines(const playlist::LineBuffer& buffer) {
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.count(); ++i) lines.push_back(buffer.line(i));
    return lines;
}

std::string groupPlaylistText(const std::vector<std::string>& subfolders) {
    std::string text;
    for (const std::string& name : subfolders) text += name + systemAnswers.groupSeparator + name + ".m3u\r\n";
    return text;
}

}  // namespace dorvane::testing
