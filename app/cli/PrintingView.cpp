#include "app/cli/PrintingView.h"

namespace dorvane::cli {

PrintingView::PrintingView(std::FILE* log, std::FILE* messages, bool showProgress)
    : log_(log), messages_(messages), showProgress_(showProgress) {}

void PrintingView::attach(form::Tdorvf& form) { runLog_ = &form.m3tm; }

void PrintingView::printLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

// Lines the log lost to a clear were printed already; a terminal keeps them.
void PrintingView::showChanges(const form::ViewChanges& changes) {
    if (runLog_ && changes.runLog.kind == form::RunLogChange::Kind::Appended)
        for (int i = changes.runLog.firstAppended; i < runLog_->count(); ++i) printLine(log_, runLog_->lineView(i));
    if (showProgress_ && changes.labelText(form::ControlId::cursdl)) drawProgress(*changes.labelText(form::ControlId::cursdl));
}

void PrintingView::drawProgress(std::string_view text) {
    std::fputc('\r', messages_);
    std::fwrite(text.data(), 1, text.size(), messages_);
    std::fputs("\x1b[K", messages_);
    std::fflush(messages_);
    progressDrawn_ = true;
}

void PrintingView::finishProgress() {
    if (!progressDrawn_) return;
    std::fputc('\n', messages_);
    progressDrawn_ = false;
}

void PrintingView::showErrorBox(std::string_view text) {
    std::fflush(log_);
    finishProgress();
    printLine(messages_, text);
    errorShown_ = true;
}

void PrintingView::showStartupFailure(std::string_view text) {
    finishProgress();
    printLine(messages_, text);
    errorShown_ = true;
}

}  // namespace dorvane::cli
