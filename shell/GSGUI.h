// TGSGUI: the view controller of the main window. It builds and owns the working area (a
// host form with the toolbar on top and the canvas below), the text box on the toolbar, the
// TextBrush dialog and the four file-dialog requests, and carries the numbered command
// dispatcher, the busy state and the window caption. Commands 1..37 run a command, their
// negations ask whether it is enabled, their values + 100 whether it is visible; each has one
// row in the controller's command table (GSGUICommands.cpp).
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Glintscribe.h"
#include "platform/Types.h"
#include "shell/Commands.h"
#include "shell/OpenHandler.h"

class QAction;
class TBitmap;
class TTextBrush;
class TTextBrushDialog;
class TToolbars;

// Counts a call in progress for as long as it lives.
class TCallDepth {
 public:
  explicit TCallDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TCallDepth() { --depth_; }
  TCallDepth(const TCallDepth&) = delete;
  TCallDepth& operator=(const TCallDepth&) = delete;

 private:
  int& depth_;
};

// What the main window's caption and status bar show, as the controller's update event
// carries it.
struct TViewStatus {
  std::string Caption;
  int Width = 0;
  int Height = 0;
  TPoint Cursor;
  // While a resize bar is dragged: the size the picture will get.
  bool Resizing = false;
  TPoint BarSize;
  bool Busy = false;
};
using TViewStatusEvent = std::function<void(const TViewStatus& status)>;

class TGSGUI : public TObject, public TCanvasController {
  struct TCommandRun;

 public:
  static constexpr int kLastCommand = 37;
  static constexpr int kVisibleQuery = 100;
  static constexpr int kToolbarButtons = 14;

  // One row of the command table: everything the dispatcher and the toolbar know of a
  // command. The menus name their commands by TCommandId.
  struct TCommand {
    using THandler = bool (*)(TGSGUI& gui, TCommandRun& run);
    TCommandId Id;
    TEnabledRule Enabled;
    TBusyStart BusyStart;
    THandler Handler;
    TToolbarButton Button = {};
  };
  // The table in command order, and the row of command 1..kLastCommand.
  static std::span<const TCommand> Commands();
  static const TCommand& CommandRow(int id);

  // Builds host form, toolbar with its 14 buttons, the four requests, the TextBrush dialog,
  // the canvas and the text box, then refreshes. Raises when no widget application runs.
  TGSGUI();
  ~TGSGUI() override;
  TGSGUI(const TGSGUI&) = delete;
  TGSGUI& operator=(const TGSGUI&) = delete;

  // The dispatcher. True when the command ran to its end, its dialog or question was
  // cancelled, or the query answers yes; errorText names the failed step otherwise. An
  // interactive run sets the busy state around the command and shows a failure in the error
  // box, with its cause on a line under the text; a quiet run does neither (only the start-up
  // command 30 reports the command-line file that failed itself). Never raises.
  bool RunCommand(int id, const std::string& param, bool interactive, TErrorText& error);
  // The same for callers that take the error text alone.
  bool RunCommand(int id, const std::string& param, bool interactive, std::string& errorText);
  // Interactive runs with an error text of their own.
  bool CommandParam(int id, const std::string& param);
  bool Command(int id);
  // A quiet run without a parameter: the enabled check at the start of every command.
  bool CommandQuiet(int id);
  // The item's visibility and enabled state from the queries of command |id|.
  void UpdateMenuItem(QAction* item, int id);
  // The action is kept in step with command |id| on every Refresh, so its shortcut runs only
  // while the command is enabled. An action destroyed later is dropped by itself.
  void RegisterAction(QAction* action, int id);
  // The command-line parameters that the start-up command (30) takes in order.
  void SetCommandLine(std::vector<std::string> parameters);

  // The busy state: hourglass, disabled toolbar, text box and canvas. SetBusy(true) and
  // SetBusy(false) come in pairs; the state clears when the last open pair closes, so a
  // nested command never ends its caller's busy state. Each change lets queued messages run
  // (repaints and timers, no user input). A text box that had the focus has it again after.
  void SetBusy(bool value) override;
  // The error box for a failure the canvas reports, as a failed command shows it.
  void ReportFailure(const TErrorText& error) override;
  bool Busy() const { return busyCount_ > 0; }
  // True while a command or a busy change of this controller is under way, also in the
  // moments between the busy state's end and the return of the call that ended it, when
  // queued messages still run. The controller must not be freed then.
  bool Running() const { return callDepth_ > 0; }

  // Caption, toolbar buttons, registered actions and text box from the current state, worked
  // out once; the update events too when doUpdate is set.
  void Refresh(bool doUpdate);
  // Caption, picture size, cursor position, resize-bar size and busy state as they are now.
  TViewStatus Status() const;
  // Sets the text box's text as the canvas TextBrush's text and renders, when they differ.
  void ApplyText();
  // The canvas TextBrush takes the TextBrush dialog's brush.
  void ApplyDialogBrush();
  // After loading the settings: not modified, no undo copy, the dialog's brush in the canvas.
  void ResetModified();
  // The canvas's question before a new picture or an open: "Save changes to ...?" when the
  // picture is modified. Allowed stays true for No; Yes saves first (Save As) and allows only
  // when that went through; Cancel, Esc or closing the question refuse.
  void AskSaveChanges(TObject* sender, bool& allowed);

  // Event handlers; none lets an exception out.
  void ToolbarClick(TObject* sender);
  void ToolbarUpdate(TObject* sender);
  // From the text box: Apply and the registered actions take their states at once. From the
  // toolbar: the text box is laid into the free area right of the last button.
  void ControlChanged(QWidget* sender);
  void ControlChanged(TObject* sender);
  // Enter applies the text through command 31, inside the busy frame of an interactive run;
  // with a text equal to the TextBrush's nothing happens.
  void TextKeyDown(int key);
  void DoUpdate(TObject* sender);

  // Accessors.
  void SetText(const std::string& text);
  std::string GetText() const;
  void SetFreeFlowing(bool value);
  bool GetFreeFlowing() const;
  void SetNewWidth(int value);
  void SetNewHeight(int value);
  TColor GetBackgroundColor() const;
  // Fills the picture when the colour changes; false with the reason when the fill failed.
  bool SetBackgroundColor(TColor colour, std::string& errorText);
  bool IsModified() const;
  // The TextBrush dialog's brush: the current TextBrush of files and settings.
  TTextBrush& GetTextBrush();
  TBitmap& GetPicture();

  // The owned parts.
  QWidget* HostForm() const { return hostForm_; }
  QLineEdit* TextBox() const { return textBox_; }
  TToolbars& Toolbar() const { return *toolbar_; }
  TGlintscribe& Canvas() const { return *canvas_; }
  TTextBrushDialog& TextBrushDialog() const { return *textBrushDialog_; }

  int NewWidth = TGlintscribe::kDefaultWidth;
  int NewHeight = TGlintscribe::kDefaultHeight;
  bool ResizeCenter = false;
  bool ResizeFit = false;
  TOpenInfo TextBrushOpenRequest;
  TOpenInfo TextBrushSaveRequest;
  TOpenInfo PictureOpenRequest;
  TOpenInfo PictureSaveRequest;
  // The toolbar slot of the caption button Apply.
  int ApplyIndex = -1;
  // The window caption: "[*]name - Glintscribe", set by Refresh.
  std::string Caption;
  // The controller is the sender of both.
  TNotifyEvent OnBusyChange;
  TNotifyEvent OnUpdate;
  // Comes with every OnUpdate, carrying the status.
  TViewStatusEvent OnViewStatus;

 private:
  struct TRegisteredAction;
  struct TCommandStates;
  static const TCommand kCommands[kLastCommand];

  void CreateToolbar();
  void CreateRequests();
  void CreateCanvas();
  void CreateTextBox();
  void Build();
  void ConnectEvents();
  void DisconnectEvents();
  void FreeParts() noexcept;
  void RefreshButtons(const TCommandStates& states);
  void RefreshActions(const TCommandStates& states);
  void UpdateMenuItem(QAction* item, int id, const TCommandStates& states);
  // Caption from the picture's modified mark and name; true when it changed.
  bool UpdateCaption();
  // After a new picture or an open that went through (made, and the picture is a fresh
  // one: not the modified picture the user kept), the view shows the picture's top left.
  // Returns made.
  bool ShowTopLeftAfter(bool made);

  // The dispatcher's parts (GSGUICommands.cpp, GSGUIFileCommands.cpp).
  bool Query(int id, bool idle);
  bool IsEnabled(int id, bool idle);
  bool RuleHolds(TEnabledRule rule, bool idle);
  // Every rule's answer, each asked once; a rule that raises answers no.
  TCommandStates CurrentStates(bool idle);
  bool ApplyTextQuery(bool idle);
  bool ExecuteCommand(int id, TCommandRun& run);
  void FinishCommand(const TCommandRun& run, bool result);
  // A command that ends in another runs it quietly with the caller's error text.
  bool SubCommand(TCommandId id, const std::string& param, TCommandRun& run);
  // Sets the busy state for an interactive run that has not set it yet.
  void BeginBusy(TCommandRun& run);
  bool OpenFile(TCommandRun& run);
  bool OpenPictureDialog(TCommandRun& run);
  bool SaveAs(TCommandRun& run);
  bool StartUpFiles(TCommandRun& run);
  bool EnlargeOrShrink(TCommandRun& run);
  bool LoadTextBrush(TCommandRun& run);
  bool SaveTextBrush(TCommandRun& run);
  bool TextBrushFileDialog(bool open, TCommandRun& run);
  bool NewPictureDialog(TCommandRun& run);
  bool ResizeDialog(TCommandRun& run);
  bool BackgroundColorDialog(TCommandRun& run);
  bool TextBrushProperties(TCommandRun& run);
  bool RestoreDefaultTextBrush(TCommandRun& run);

  // Watched, as a window that parents the host form may take it down first.
  QPointer<QWidget> hostForm_;
  QPointer<QLineEdit> textBox_;
  std::unique_ptr<TToolbars> toolbar_;
  std::unique_ptr<TTextBrushDialog> textBrushDialog_;
  std::unique_ptr<TGlintscribe> canvas_;
  std::vector<TRegisteredAction> actions_;
  std::vector<std::string> commandLine_;
  // The text box's height as created; the layout keeps it.
  int textBoxHeight_ = 0;
  int busyCount_ = 0;
  int callDepth_ = 0;
  // Disabling the text box while busy takes its focus away; it gets the focus back after.
  bool textBoxHadFocus_ = false;
};
