/*
 * Builds the system and then the form, attaches the skin, and does the first reading, all inside
 * one try block. Any error becomes a start-up failure box, and the result then carries no form.
 * The file system is moved into the result before the form is built on it. StartedForm declares
 * fileSystem before form, so when the result is destroyed, the form goes first and the file system
 * outlives it.
 */
#include "app/form/FormStartup.h"

#include "app/form/ErrorMessageText.h"
#include "platform/Errors.h"

namespace dorvane::form {
namespace {

void failStartup(StartedForm& started, FormView& view, std::string_view className, std::string_view message,
                 const Exception* error) {
    // Drops a form that may be only partly set up, for example when attachSkin or prepareFirstShow
    // threw. The file system stays in the result.
    started.form.reset();
    started.failureClass = className;
    const std::string text = startupFailureText(className, message);
    if (error)
        view.showStartupFailureFor(text, *error);
    else
        view.showStartupFailure(text);
}

}  // namespace

StartingSystem thisMachine() {
    auto fileSystem = platform::createSystemFileSystem();
    // The settings before the collation: a pinned locale or natural order decides it.
    platform::UserSettings settings = platform::userSettingsFromEnvironment();
    auto collation = platform::collationOf(settings);
    return {std::move(fileSystem), {std::move(collation), std::move(settings)}};
}

StartedForm startForm(FormView& view, const SystemFactory& makeSystem, const SkinAttachment& attachSkin) {
    StartedForm started;
    try {
        StartingSystem system = makeSystem();
        started.fileSystem = std::move(system.fileSystem);
        started.form = std::make_unique<Tdorvf>(*started.fileSystem, system.choices, view);
        if (attachSkin) attachSkin(*started.form);
        started.form->prepareFirstShow();
    } catch (const EConfigurationError& error) {
        // Only this error sets the flag. The box it shows is the same one any Exception gets.
        started.settingsUnreadable = true;
        failStartup(started, view, error.className(), error.message(), &error);
    } catch (const Exception& error) {
        failStartup(started, view, error.className(), error.message(), &error);
    } catch (const std::exception& error) {
        // A std::exception has no class name and is not an Exception, so the box is headed with
        // the plain word and the view gets no error object to add details from.
        failStartup(started, view, "Exception", error.what(), nullptr);
    }
    return started;
}

}  // namespace dorvane::form
