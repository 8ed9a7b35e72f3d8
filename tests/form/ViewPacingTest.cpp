/*
 * Checks how the form paces updates to its view during a walk over a large library. Passes come at
 * most once per screen frame, a slow run log is redrawn on a schedule of its own, and what a user
 * does during a pass is shown at once. The Pacing fixture builds 60 album folders and opens a
 * FormUnderTest on M:\Music whose RecordingView has a 16 ms frame. It then swaps the form's pass
 * clock for one that adds 1 ms to a fixture-held time point on each read. Each test hooks the
 * view's callbacks before starting a walk and compares the recorded view with the form's own
 * state.
 */
#include "tests/support/FormUnderTest.h"
#include "tests/support/MappedDrives.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::form {
namespace {

using namespace std::chrono_literals;
using testing::FormUnderTest;
using testing::TempTree;
using Clock = PassSchedule::Clock;

// A library of many albums, opened in the window, on a screen of 60 pictures a second whose
// clock moves one millisecond each time the form reads it.
class Pacing : public ::testing::Test {
protected:
    static constexpr int Albums = 60;

    void SetUp() override {
        // Creates Album 100 through Album 159, each holding a single t.mp3.
        for (int i = 0; i < Albums; ++i) tree.file("Music/Album " + std::to_string(100 + i) + "/t.mp3");
    }

    // The window opened on M:\Music; a slow run log names a schedule of its own.
    void open(bool slowRunLog = false) {
        // The lambda sets up the view before the form uses it: a 16 ms frame and, for a slow run
        // log, a separate refresh schedule from PassSchedule::viewRefresh().
        window = std::make_unique<FormUnderTest>(*fs, [slowRunLog](testing::RecordingView& view) {
            view.frame = 16ms;
            if (slowRunLog) view.runLogRefreshes = PassSchedule::viewRefresh();
        });
        window->openFolder("M:\\Music");
        // The fake clock is installed only after openFolder has run, so only later calls see it.
        // From then on, time moves only as fast as the form reads the clock.
        window->form.setPassClock([this] { return now += 1ms; });
    }

    // What the view shows against what the form holds, at this moment.
    void expectViewShowsTheForm(const std::string& when) {
        SCOPED_TRACE(when);
        // Runs on every pass, so the log, caption and three folder labels must match exactly and
        // nothing the form changed may wait past a pass.
        EXPECT_EQ(window->view.shownLog, window->logLines());
        EXPECT_EQ(window->view.caption, window->form.caption());
        for (const ControlId label : {ControlId::cursdl, ControlId::seldirl, ControlId::dfl})
            EXPECT_EQ(window->view.label(label), window->form.labelText(label)) << controlDescription(label).name;
    }

    TempTree tree;
    std::unique_ptr<platform::FileSystem> fs = testing::fileSystemOnTree(tree);
    std::unique_ptr<FormUnderTest> window;
    Clock::time_point now = Clock::now();
};

TEST_F(Pacing, AWalkRunsEventsOnTheScreensScheduleAndShowsEverythingFirst) {
    open();
    int passes = 0;
    window->view.onEveryPass = [&] { expectViewShowsTheForm("pass " + std::to_string(++passes)); };
    const int shownBefore = window->view.changesShown;
    window->form.lstcbClick();

    EXPECT_GE(passes, 2);
    // Albums / 4 is 15, far below the 60 passes that one pass per folder would take.
    EXPECT_LT(passes, Albums / 4) << "a pass at most once a frame, not once a folder";
    EXPECT_LT(window->view.changesShown - shownBefore, Albums) << "what a walk changes is told per pass, not per change";
    expectViewShowsTheForm("after the walk");
}

TEST_F(Pacing, ASlowRunLogIsRedrawnOnItsOwnScheduleAndCompletelyAtTheEnd) {
    open(true);
    // Each redraw of the log takes 40 ms, so the next may come 400 ms later.
    window->view.onRunLogShown = [this] { now += 40ms; };
    int passes = 0;
    int lagging = 0;
    window->view.onEveryPass = [&] {
        ++passes;
        // A pass counts as lagging when the view's log is shorter than the form's. At least one
        // must occur to show that the log kept its own schedule.
        if (window->view.shownLog.size() < window->logLines().size()) ++lagging;
        EXPECT_EQ(window->view.label(ControlId::cursdl), window->cursdl()) << "the labels keep the pass's schedule";
    };
    const int logShowsBefore = window->view.runLogShows;
    window->form.lstallClick();

    EXPECT_GT(lagging, 0);
    // Fewer log redraws than passes shows that some passes skipped the log. The final check still
    // demands that the log be complete.
    EXPECT_LT(window->view.runLogShows - logShowsBefore, passes);
    expectViewShowsTheForm("after the walk");
}

TEST_F(Pacing, WhatAUserDoesDuringAPassIsShownAtOnce) {
    open();
    bool checked = false;
    // Runs while a pass handles pending events, in the middle of the walk. Both labels must
    // already show the new folder before the hook returns.
    window->view.onPendingEvents = [&] {
        window->form.openFolder("M:\\Music\\Album 105");
        EXPECT_EQ(window->view.label(ControlId::seldirl), window->seldirl());
        EXPECT_EQ(window->view.label(ControlId::cursdl), "M:\\Music\\Album 105");
        checked = true;
    };
    window->form.lstcbClick();
    // Fails if the walk never reached a point with pending events.
    EXPECT_TRUE(checked);
    expectViewShowsTheForm("after the walk");
}

TEST_F(Pacing, OutsideAWalkEachChangeIsShownAtOnce) {
    open();
    const int shownBefore = window->view.changesShown;
    // Outside a walk, an appended line reaches the view immediately, with no pass in between.
    window->form.m3tm.append("a line");
    EXPECT_EQ(window->view.shownLog.back(), "a line");
    window->form.openFolder("M:\\Music\\Album 101");
    // A single move must show more than two changes, each told to the view as it happens rather
    // than gathered into a pass.
    EXPECT_GT(window->view.changesShown - shownBefore, 2);
    expectViewShowsTheForm("after a move");
}

}  // namespace
}  // namespace dorvane::form
