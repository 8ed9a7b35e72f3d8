#include "tests/support/FormUnderTest.h"

#include "tests/support/MappedDrives.h"

namespace dorvane::testing {

FormUnderTest::FormUnderTest(platform::FileSystem& fileSystem) : form(fileSystem, view) { form.prepareFirstShow(); }

void FormUnderTest::setGenerateFiles(bool ticked) {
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
