// The scripted desktop: every seam answers from the helper while it lives and the real ones
// are back afterwards; the scripted seams answer and record as tests rely on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/ScriptedDesktop.h"

namespace {
TEST(ScriptedDesktop, InstallsEverySeamForItsLifetime) {
  // Addresses are compared, not behaviour, so the real objects are noted before the helper takes
  // their place.
  TDialogs* realDialogs = &Dialogs();
  TFileDialogs* realFileDialogs = &FileDialogs();
  TShell* realShell = &Shell();
  TScreen* realScreen = &Screen();
  TClipboard* realClipboard = &Clipboard();
  TMessagePump* realPump = &MessagePump();
  TTimerSource* realTimers = &TimerSource();
  {
    // The helper swaps the seams in when it is built and puts the former ones back when this block
    // ends.
    TScriptedDesktop desktop;
    EXPECT_EQ(&Dialogs(), &desktop.Dialogs);
    EXPECT_EQ(&FileDialogs(), &desktop.FileDialogs);
    EXPECT_EQ(&Shell(), &desktop.Shell);
    EXPECT_EQ(&Screen(), &desktop.Screen);
    EXPECT_EQ(&Clipboard(), &desktop.Clipboard);
    EXPECT_EQ(&MessagePump(), &desktop.MessagePump);
    EXPECT_EQ(&TimerSource(), &desktop.Timers);
  }
  EXPECT_EQ(&Dialogs(), realDialogs);
  EXPECT_EQ(&FileDialogs(), realFileDialogs);
  EXPECT_EQ(&Shell(), realShell);
  EXPECT_EQ(&Screen(), realScreen);
  EXPECT_EQ(&Clipboard(), realClipboard);
  EXPECT_EQ(&MessagePump(), realPump);
  EXPECT_EQ(&TimerSource(), realTimers);
}

TEST(ScriptedDesktop, FileDialogsAnswerFromTheQueueThenCancel) {
  TScriptedDesktop desktop;
  // The second member is the filter index the user is to have picked; 0 stands for no choice, and
  // the request's own FilterIndex is reported.
  desktop.FileDialogs.Answers.push_back({"/p/a.bmp", 3});
  desktop.FileDialogs.Answers.push_back({"/p/b.bmp", 0});
  TFileDialogRequest request;
  request.Title = "Open";
  request.FilterIndex = 2;
  std::string name = "start";
  int index = 1;

  EXPECT_TRUE(FileDialogs().Run(request, name, index));
  EXPECT_EQ(name, "/p/a.bmp");
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(FileDialogs().Run(request, name, index));
  EXPECT_EQ(name, "/p/b.bmp");
  // The result is the request's 2, not the 3 left in index by the run before.
  EXPECT_EQ(index, 2);
  // With the queue used up, Run answers as if cancelled and leaves name and index alone.
  EXPECT_FALSE(FileDialogs().Run(request, name, index));
  EXPECT_EQ(name, "/p/b.bmp");
  EXPECT_EQ(index, 2);

  desktop.FileDialogs.RaiseOnRun = true;
  EXPECT_THROW(FileDialogs().Run(request, name, index), std::runtime_error);
  // Two answered runs, one cancelled and one that threw make four: a request is recorded before
  // the outcome is decided.
  ASSERT_EQ(desktop.FileDialogs.Requests.size(), 4u);
  EXPECT_EQ(desktop.FileDialogs.Requests[0].Title, "Open");
}

TEST(ScriptedDesktop, ShellScreenAndPumpRecordAndAnswer) {
  TScriptedDesktop desktop;
  std::string cause;
  EXPECT_TRUE(Shell().OpenAddress("https://example.org", cause, {}));
  desktop.Shell.OpenSucceeds = false;
  EXPECT_FALSE(Shell().OpenDocument("/tmp", cause, {}));
  EXPECT_EQ(cause, desktop.Shell.OpenFailureCause);
  desktop.Shell.StartSucceeds = false;
  EXPECT_FALSE(Shell().StartProgram("/bin/p", {"a b", "c"}, "/w", cause));
  EXPECT_EQ(cause, desktop.Shell.StartFailureCause);
  ASSERT_EQ(desktop.Shell.Opened, (std::vector<std::string>{"https://example.org", "/tmp"}));
  ASSERT_EQ(desktop.Shell.Started.size(), 1u);
  EXPECT_EQ(desktop.Shell.Started[0].Arguments, (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(desktop.Shell.Started[0].WorkingFolder, "/w");

  desktop.Screen.Cursor = {4, 5};
  desktop.Screen.Pixels[{4, 5}] = RGB(1, 2, 3);
  TPoint where;
  TColor colour = clWhite;
  EXPECT_TRUE(Screen().CursorPos(where));
  EXPECT_EQ(where, (TPoint{4, 5}));
  EXPECT_TRUE(Screen().PixelAt(where, colour));
  EXPECT_EQ(colour, RGB(1, 2, 3));
  EXPECT_FALSE(Screen().PixelAt({5, 4}, colour));
  EXPECT_EQ(colour, RGB(1, 2, 3));
  desktop.Screen.HasCursor = false;
  EXPECT_FALSE(Screen().CursorPos(where));

  int hooked = 0;
  desktop.MessagePump.OnProcess = [&hooked] { ++hooked; };
  ProcessMessages();
  ProcessMessages();
  EXPECT_EQ(desktop.MessagePump.Calls, 2);
  EXPECT_EQ(hooked, 2);
}

TEST(ScriptedDesktop, ManualTimersFireOnlyWhenEnabled) {
  TScriptedDesktop desktop;
  // The caller owns the timer while the desktop lists the same object, so firing the listed entry
  // reaches the handler set through this pointer. Declared after desktop, it is destroyed first.
  std::unique_ptr<TPlatformTimer> timer = TimerSource().CreateTimer();
  ASSERT_EQ(desktop.Timers.Timers.size(), 1u);
  int ticks = 0;
  timer->OnTimer = [&ticks] { ++ticks; };
  // A new timer starts disabled, and firing it then does nothing.
  desktop.Timers.Timers[0]->Fire();
  EXPECT_EQ(ticks, 0);
  timer->SetEnabled(true);
  desktop.Timers.Timers[0]->Fire();
  EXPECT_EQ(ticks, 1);
}
}  // namespace
