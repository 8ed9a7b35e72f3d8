#include "app/cli/PrintingView.h"

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/StopSignals.h"

#include <algorithm>
#include <cerrno>

namespace dorvane::cli {
namespace {

// Back to the start of the line and erase it, on any terminal that is not dumb.
constexpr std::string_view EraseLine = "\r\x1b[K";

// Ends the running command, as any error does; the view reports it once the command is over.
// No stream error: a walk told to keep going must not pass over it.
class RunLogNotWritten : public Exception {
public:
    RunLogNotWritten() : Exception("RunLogNotWritten", "standard output") {}
};

}  // namespace

PrintingView::PrintingView(const ProgramStreams& streams)
    : log_(streams.output),
      messages_(streams.errors),
      showProgress_(streams.errorsOnTerminal),
      logSharesTerminal_(streams.errorsOnTerminal && streams.outputOnTerminal),
      terminalErases_(streams.terminalErases),
      programName_(streams.programName) {}

void PrintingView::attach(form::Tdorvf& form) { runLog_ = &form.m3tm; }

// Lines the log lost to a clear were printed already; a terminal keeps them. After a clear the
// log holds only lines not printed yet.
void PrintingView::showChanges(const form::ViewChanges& changes) {
    // The command that met a log it could not write is ending; what it still shows is dropped.
    if (outputError_ != 0) return;
    if (runLog_ && changes.runLog.kind != form::RunLogChange::Kind::None)
        printLogLines(changes.runLog.kind == form::RunLogChange::Kind::Appended ? changes.runLog.firstAppended : 0);
    if (!showProgress_) return;
    if (const auto& text = changes.labelText(form::ControlId::cursdl)) {
        progress_ = *text;
        progressPending_ = true;
    }
    if (progressPending_) drawProgress();
}

void PrintingView::printLogLines(int from) {
    if (from >= runLog_->count()) return;
    if (logSharesTerminal_) eraseProgress();
    for (int i = from; i < runLog_->count(); ++i) {
        std::string line(runLog_->lineView(i));
        line.push_back('\n');
        if (!platform::writeText(log_, line)) {
            outputError_ = errno != 0 ? errno : EIO;
            throw RunLogNotWritten();
        }
    }
}

void PrintingView::printMessage(std::string_view text, const Exception* cause) {
    std::string line = programName_ + ": ";
    line.append(text);
    if (cause != nullptr && !cause->hostPath().empty())
        line.append(" (").append(cause->hostPath()).append(": ").append(cause->systemReason()).append(")");
    line.push_back('\n');
    platform::writeText(messages_, line);
    std::fflush(messages_);
}

std::string PrintingView::wipeText() const {
    if (terminalErases_) return std::string(EraseLine);
    std::string wipe(drawnLength_ + 2, ' ');
    wipe.front() = '\r';
    wipe.back() = '\r';
    return wipe;
}

void PrintingView::drawProgress() {
    // The log line before it must be on the screen first, or the progress would land under it.
    if (logSharesTerminal_) std::fflush(log_);
    std::string line(1, '\r');
    line.append(progress_);
    if (terminalErases_)
        line.append("\x1b[K");
    else if (progress_.size() < drawnLength_)
        line.append(drawnLength_ - progress_.size(), ' ');
    platform::writeText(messages_, line);
    std::fflush(messages_);
    progressPending_ = false;
    progressDrawn_ = true;
    drawnLength_ = std::max(drawnLength_, progress_.size());
    // A stop signal's message then begins on a clean line.
    platform::noteTextBeforeStopMessage(wipeText());
}

void PrintingView::eraseProgress() {
    if (!progressDrawn_) return;
    platform::writeText(messages_, wipeText());
    std::fflush(messages_);
    progressDrawn_ = false;
    progressPending_ = true;
    drawnLength_ = 0;
    platform::noteTextBeforeStopMessage({});
}

void PrintingView::finishProgress() {
    // A run log that could not be written is reported next, on a line of its own.
    if (outputError_ != 0) {
        eraseProgress();
        return;
    }
    if (progressPending_ && showProgress_) drawProgress();
    if (!progressDrawn_) return;
    platform::writeText(messages_, "\n");
    std::fflush(messages_);
    progressDrawn_ = false;
    drawnLength_ = 0;
    platform::noteTextBeforeStopMessage({});
}

void PrintingView::showErrorBox(std::string_view text) { printError(text, nullptr); }

void PrintingView::showErrorBoxFor(std::string_view text, const Exception& error) { printError(text, &error); }

void PrintingView::printError(std::string_view text, const Exception* cause) {
    errorShown_ = true;
    // A log that cannot be written is reported once the command has ended.
    if (outputError_ != 0) return;
    std::fflush(log_);
    // The message takes the progress line's place; the progress comes back below it.
    eraseProgress();
    printMessage(text, cause);
}

void PrintingView::showStartupFailure(std::string_view text) { printError(text, nullptr); }

// A setting the user mistyped is one line, as an argument is, not the start-up failure box.
void PrintingView::showStartupFailureFor(std::string_view text, const Exception& error) {
    if (dynamic_cast<const EConfigurationError*>(&error) != nullptr)
        printError(error.message(), nullptr);
    else
        printError(text, &error);
}

}  // namespace dorvane::cli
