#pragma once

#include "app/form/FormView.h"

#include <string>
#include <vector>

namespace dorvane::bench {

// The form's view for timing: shows nothing, measures labels at zero width, keeps error texts.
class QuietView : public form::FormView {
public:
    void showChanges(const form::ViewChanges&) override {}
    void checkedChanged(form::ControlId, bool) override {}
    void focusControl(form::ControlId) override {}
    int labelTextWidth(form::ControlId, std::string_view) override { return 0; }
    void setBusyCursor(bool) override {}
    void runEventPass() override {}
    void requestQuit() override {}
    void showErrorBox(std::string_view text) override { errors.emplace_back(text); }
    void showStartupFailure(std::string_view text) override { errors.emplace_back(text); }

    std::vector<std::string> errors;
};

}  // namespace dorvane::bench
