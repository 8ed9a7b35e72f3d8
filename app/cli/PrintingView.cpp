#include "app/cli/PrintingView.h"

namespace dorvane::cli {
namespace {

constexpr auto ScreenFrame = std::chrono::milliseconds(16);

}  // namespace

PrintingView::PrintingView(std::FILE* log, std::FILE* messages, bool showProgress)
    : log_(log), messages_(messages), showProgress_(showProgress) {}

void PrintingView::attach(form::Tdorvf& form) {
    form.m3tm.setObserver([this, &form](int appendedIndex) {
        if (appendedIndex >= 0) printLine(log_, form.m3tm.line(appendedIndex));
    });
}

void PrintingView::printLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

void PrintingView::labelTextChanged(form::ControlId label, std::string_view text) {
    if (!showProgress_ || label != form::ControlId::cursdl) return;
    progress_ = text;
    progressPending_ = true;
    if (std::chrono::steady_clock::now() - lastDrawn_ >= ScreenFrame) drawProgress();
}

void PrintingView::drawProgress() {
    std::fputc('\r', messages_);
    std::fwrite(progress_.data(), 1, progress_.size(), messages_);
    std::fputs("\x1b[K", messages_);
    std::fflush(messages_);
    progressPending_ = false;
    progressDrawn_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
}

void PrintingView::finishProgress() {
    if (progressPending_) drawProgress();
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
