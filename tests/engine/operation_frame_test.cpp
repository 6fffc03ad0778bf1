// The frame of the picture operations: for each outcome of the work (success, failure,
// exception) the tail that the steps name runs, the modified mark lands where they say, and a
// refused enabled test ends before the snapshot.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/PpmPixels.h"
#include "engine/Manipulation.h"
#include "engine/OperationFrame.h"
#include "platform/Canvas.h"

namespace {
enum class Outcome { Succeeds, Fails, Raises };

struct Counts {
  int sizeChanges = 0;
  int changes = 0;
};

class OperationFrameTest : public testing::Test {
 protected:
  OperationFrameTest() {
    canvas.OnSizeChange = [this](TObject*) { ++counts.sizeChanges; };
    canvas.OnChange = [this](TObject*) { ++counts.changes; };
    canvas.Modified = false;
    canvas.ClearUndo();
  }

  // Runs the frame around a work that ends as asked; the work notes whether Modified was
  // already set when it ran.
  bool Run(const TOperationSteps& steps, Outcome outcome) {
    return RunPictureOperation(canvas, steps, error, [this, outcome](TErrorText& text) {
      modifiedDuringWork = canvas.Modified;
      workText = text.Text;
      if (outcome == Outcome::Raises) throw std::runtime_error("work");
      if (outcome == Outcome::Fails) text = "own message";
      return outcome == Outcome::Succeeds;
    });
  }

  TGlintscribe canvas;
  Counts counts;
  TErrorText error;
  std::string workText;
  bool modifiedDuringWork = false;
};

TEST_F(OperationFrameTest, EachOutcomeRunsTheTailTheStepsName) {
  const TOperationSteps steps{
      .Tail = TTail::tSizeAndCompose, .TailAfterFailure = TTail::tNone, .TailAfterException = TTail::tCompose};
  struct Case {
    Outcome outcome;
    bool result;
    Counts expected;
    const char* error;
    // A raised exception's what() becomes the cause.
    const char* cause;
  };
  const Case cases[] = {
      {Outcome::Succeeds, true, {1, 1}, "Task failed", ""},
      {Outcome::Fails, false, {0, 0}, "own message", ""},
      {Outcome::Raises, false, {0, 1}, "Task failed", "work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    counts = {};
    canvas.ClearUndo();
    EXPECT_EQ(Run(steps, c.outcome), c.result);
    EXPECT_EQ(counts.sizeChanges, c.expected.sizeChanges);
    EXPECT_EQ(counts.changes, c.expected.changes);
    EXPECT_EQ(error.Text, c.error);
    EXPECT_EQ(error.Cause, c.cause);
    EXPECT_EQ(workText, "Task failed");
    EXPECT_TRUE(canvas.CanUndo());
  }
}

TEST_F(OperationFrameTest, TheMarkComesBeforeTheWorkOrOnlyAfterItSucceeded) {
  EXPECT_TRUE(Run({.Mark = TModifiedMark::mmBeforeWork}, Outcome::Succeeds));
  EXPECT_TRUE(modifiedDuringWork);

  for (Outcome outcome : {Outcome::Succeeds, Outcome::Fails, Outcome::Raises}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    canvas.Modified = false;
    Run({.Mark = TModifiedMark::mmAfterWork}, outcome);
    EXPECT_FALSE(modifiedDuringWork);
    EXPECT_EQ(canvas.Modified, outcome == Outcome::Succeeds);
  }
}

TEST_F(OperationFrameTest, ARefusedEnabledTestEndsBeforeTheSnapshot) {
  bool worked = false;
  EXPECT_FALSE(RunPictureOperation(canvas, {.Enabled = false}, error, [&](TErrorText&) { return worked = true; }));
  EXPECT_FALSE(worked);
  EXPECT_EQ(error.Text, "Unexpected error");
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_FALSE(canvas.Modified);
  EXPECT_EQ(counts.changes, 0);
}

TEST_F(OperationFrameTest, WithoutUndoNoSnapshotIsTaken) {
  EXPECT_TRUE(Run({.TakeUndo = false}, Outcome::Succeeds));
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_TRUE(canvas.Modified);
}

// An operation that makes a new picture: the old picture moves into the undo slot, which was
// emptied before the new one was built; after a failure the snapshot is a copy of the
// unchanged picture, so undo always brings back the picture from before.
TEST_F(OperationFrameTest, AReplacingOperationMovesTheOldPictureIntoTheUndoSlot) {
  const TOperationSteps steps{.TailAfterFailure = TTail::tNone, .TailAfterException = TTail::tCompose};
  for (Outcome outcome : {Outcome::Succeeds, Outcome::Fails, Outcome::Raises}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    canvas.Picture().SetSize(3, 2);
    canvas.Picture().Canvas().SetPixel(0, 0, RGB(10, 20, 30));
    canvas.SaveUndo(error.Text);
    canvas.UndoPicture().SetSize(5, 5);
    const std::string before = ToPpm(canvas.Picture());
    int undoWidthDuringWork = -1;
    const bool result =
        RunReplacingOperation(canvas, steps, error, [&](const TBitmap& picture, TBitmap& fresh, TErrorText& text) {
          undoWidthDuringWork = canvas.UndoPicture().Width();
          if (outcome == Outcome::Raises) throw std::runtime_error("work");
          if (outcome == Outcome::Fails) {
            text = "own message";
            return false;
          }
          TurnInto(picture, fresh, 1);
          return true;
        });
    EXPECT_EQ(result, outcome == Outcome::Succeeds);
    EXPECT_LE(undoWidthDuringWork, 1);
    EXPECT_TRUE(canvas.CanUndo());
    EXPECT_EQ(canvas.Picture().Width(), outcome == Outcome::Succeeds ? 2 : 3);
    EXPECT_EQ(ToPpm(canvas.UndoPicture()), before);
    if (outcome == Outcome::Fails) {
      EXPECT_EQ(error.Text, "own message");
    }
    canvas.Undo(error.Text);
    EXPECT_EQ(ToPpm(canvas.Picture()), before);
  }
}
}  // namespace
