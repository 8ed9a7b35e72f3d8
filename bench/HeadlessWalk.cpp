#include "app/form/FormStartup.h"
#include "app/form/dorvu.h"
#include "bench/QuietView.h"
#include "platform/FileSystem.h"

#include <chrono>
#include <cstdio>

// List All over FOLDER (a drive path such as M:\Library) with Generate Files ticked, through the
// real form with a view that shows nothing, on this system's own file layer; prints the
// seconds the walk took. It is the floor the Windows window is measured against under Wine,
// where there is no command line.
int main(int argc, char** argv) {
    using namespace dorvane;
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvane_headless_walk FOLDER\n");
        return 2;
    }
    bench::QuietView view;
    form::StartedForm started = form::startForm(view, form::thisMachine, [](form::Tdorvf&) {});
    if (!started.form) return 1;
    started.form->openFolder(argv[1]);
    started.form->genecbClick();
    const auto start = std::chrono::steady_clock::now();
    started.form->lstallClick();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    for (const std::string& error : view.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!view.errors.empty()) return 1;
    std::printf("%.3f\n", took.count());
    return 0;
}
