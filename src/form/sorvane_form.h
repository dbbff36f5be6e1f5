// frm_Sorvane without a window toolkit: the form's state and every handler,
// named after its control and event. A front end builds the controls from
// the inventory, implements FormView, and forwards each event here in one
// line; the form decides everything else. One GUI thread only.
//
// Handlers are defined in the file of their concern:
//   form/startup.cpp              Form_Load, option handlers, cmd_GO, the scan
//   form/grid_interaction.cpp     MSFlexGrid1_Mouse*, _DblClick, _KeyUp
//   form/sorting_navigation.cpp   MnuPOPHSort*, Select All, cmd_UP .. cmd_HO
//   form/explorer_menus.cpp       MnuSExplorer1_Click, MnuSExplorer2_Click
//   form/queue_commands.cpp       Flag, UnFlag, Delete, Errore, Hold, Release,
//                                 Magic1-3 and the eight command buttons
//   form/command_journal.cpp      the journal of those commands, and Undo
//   form/dispatch.cpp             Click: a control or menu item by its name
//   form/find_bar.cpp             MnuPOPBFind, txt_Find_Change, FindBar_Close
//   form/shape_pane.cpp           MnuPOPBShape, Shape_Click
//   form/preview_pane.cpp         MnuPOPBPreview, the preview of the current row
//   form/story_pane.cpp           MnuPOPBStory (F8), the story of the current row
//   form/watch.cpp                MnuPOPBWatch (F9), tmr_Watch_Timer
//   form/window_state.cpp         Form_Resize, Form_Unload, the saved state
//   form/decoded_text.cpp         MnuPOPBDecoded, the header texts shown
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actions/job_actions.h"
#include "form/form_view.h"
#include "form/queue_grid.h"
#include "form/selection_walks.h"
#include "grid/flex_grid_model.h"
#include "platform/file_services.h"
#include "platform/launcher.h"
#include "queue/job_ops.h"
#include "journal/journal.h"

namespace sorvane::form {

class JobStore;
struct StoredJob;
struct AlertClock;  // form/alert.h
enum class CommandKind;  // form/command_status.h

class SorvaneForm {
 public:
  // The form keeps references to all three; they must outlive it.
  SorvaneForm(FormView& view, platform::FileServices& files, platform::Launcher& launcher);
  SorvaneForm(const SorvaneForm&) = delete;
  SorvaneForm& operator=(const SorvaneForm&) = delete;

  // ---- Start-up and folder selection ----
  // Centres and titles the window; when another instance runs, activates it
  // and returns false without ever showing the window. Otherwise selects the
  // first option of each group, shows the window, runs the first scan and
  // sets FormLoaded; returns true.
  bool Form_Load();
  void Option1_Click(std::int16_t Index);
  void Option2_Click(std::int16_t Index);
  void Option3_Click(std::int16_t Index);
  void cmd_GO_Click();
  // The window asks before it closes. True: it may close now. During a scan
  // false ("not now"), and the scan is asked to stop: it ends in order after
  // the entry it is on, and once it has returned the form asks the view to
  // close (FormView::Close).
  bool QueryUnload();

  // ---- Scan and grid layout ----
  // Never nests: a request that arrives during a scan is dropped.
  void LoadQueue();
  void SetupGrid();
  void MSFlexGrid1_SelChange();
  bool Scanning() const { return scanning_; }

  // ---- Grid interaction ----
  // Button: 1 left, 2 right, 4 middle. The grid has set MouseRow and
  // MouseCol (and moved its own selection) before it raises these.
  void MSFlexGrid1_MouseDown(int Button, int Shift, int x, int y);
  void MSFlexGrid1_MouseUp(int Button, int Shift, int x, int y);
  void MSFlexGrid1_MouseMove(int Button, int Shift, int x, int y);
  void MSFlexGrid1_DblClick();
  void MSFlexGrid1_KeyUp(int KeyCode, int Shift);  // Windows key codes
  // The Menu key and Shift+F10 open the popup of the current cell there.
  void MSFlexGrid1_KeyDown(int KeyCode, int Shift);

  // ---- Sorting and navigation ----
  void MnuPOPHSortX_Click();
  void MnuPOPHSortA_Click();
  void MnuPOPHSortD_Click();
  void MnuPOPBSelectAll_Click();
  void cmd_UP_Click();
  void cmd_DN_Click();
  void cmd_LT_Click();
  void cmd_RT_Click();
  void cmd_HO_Click();

  // ---- Explorer menus ----
  void MnuSExplorer1_Click(std::int16_t Index);
  void MnuSExplorer2_Click(std::int16_t Index);

  // ---- Queue commands ----
  // Delete, Errore, Hold and Release keep the journal of actions (program
  // "sorvane", one run per command, one line before and one after each
  // job). With a recycle folder set, Delete moves the jobs there instead
  // (queue/job_recycle.h). A journal that cannot be opened or written
  // stops the command before its next job: the rows not handled stay in
  // the grid, selected, and a message box says why. Every command, Undo
  // included, then says on the status line what it did, to how many jobs,
  // and how many failed and why. A Delete of more jobs than [Delete]
  // ConfirmAbove asks first; No leaves everything as it was.
  void MnuPOPBFlag_Click();
  void MnuPOPBUnFlag_Click();
  void MnuPOPBDelete_Click();
  void MnuPOPBErrore_Click();
  void MnuPOPBHold_Click();
  void MnuPOPBRelease_Click();
  // Moves back what this window's last command moved or recycled, from
  // that run's journal lines (queue/job_undo.h), journalled as "undo";
  // then scans the folder afresh, and says in a message box how many jobs
  // could not be moved back and why. Does nothing while UndoAvailable() is
  // false.
  void MnuPOPBUndo_Click();
  // True when the last command of this window that handled a job left a
  // journal line an undo can act on, and it has not been undone yet. The
  // Undo item (MnuPOPBUndo) is enabled exactly then.
  bool UndoAvailable() const { return !undoRuns_.empty(); }
  // The clock a command's start is read by, for the Undo item's caption
  // ("Undo Delete of 300 jobs (22:01)"); the system's until a test sets
  // another.
  void SetCommandClock(const AlertClock& clock);
  void MnuPOPBMagic1_Click();
  void MnuPOPBMagic2_Click();
  void MnuPOPBMagic3_Click();
  void cmd_MAGIC1_Click();
  void cmd_MAGIC2_Click();
  void cmd_DELETE_Click();
  void cmd_FLAG_Click();
  void cmd_UNFLAG_Click();
  void cmd_ERRORE_Click();
  void cmd_HOLD_Click();
  void cmd_RELEASE_Click();

  // ---- Find bar (find_bar.cpp) ----
  // Ctrl+F and the popup item "Find": opens the find bar, or gives its
  // field the focus again when it is open.
  void MnuPOPBFind_Click();
  // Each change of txt_Find's text: the grid shows exactly the jobs that
  // match (every job for an empty text), sorted as before; the note beside
  // the field says how many of how many, or why the text cannot be used
  // (the grid then stays as it was).
  void txt_Find_Change(const std::string& text);
  // Esc in txt_Find: closes the find bar and shows every job again,
  // keeping sort, selection and flags.
  void FindBar_Close();
  bool FindBarOpen() const;

  // ---- The queue's shape (shape_pane.cpp) ----
  // The popup item "Shape": shows the shape of the jobs in the grid (all of
  // them, found or not), or hides it.
  void MnuPOPBShape_Click();
  // A click in the shape: on row `row` of QueueShape::rows, in age bucket
  // `bucket` (-1: on the group, not in a bucket; also Enter on a row).
  // Opens the find bar with the text that keeps exactly the cell's jobs
  // (ShapeFindText), applied.
  void Shape_Click(int row, int bucket);
  // The pane's switch opt_ShapeBy(index): groups by recipient domain (0),
  // sender domain (1) or subject (2); by server first whenever the rows
  // hold jobs of several. Another index changes nothing.
  void opt_ShapeBy_Click(int index);
  // True while the shape pane is shown; the shape it shows (null while
  // hidden).
  bool ShapeOpen() const;
  const QueueShape* ShapeShown() const;
  // The clock the shape's ages are taken by, in seconds since 1970 UTC; an
  // empty function puts back the system clock.
  void SetShapeClock(std::function<std::int64_t()> now);

  // ---- Preview (preview_pane.cpp) ----
  // The popup item "Preview": shows the preview pane, which follows the
  // current row, or hides it.
  void MnuPOPBPreview_Click();

  // ---- Story (story_pane.cpp) ----
  // F8 and the popup item "Story": shows the current row's job as a person
  // reads it (its text, its control and QIF files, the server's log lines
  // that name it), composed on a thread of its own, or hides it. The story
  // and the preview share their place: showing one hides the other.
  void MnuPOPBStory_Click();
  bool StoryOpen() const;

  // ---- Watch (watch.cpp) ----
  // F9 and the popup item "Watch": turns watching the queue folder on or
  // off (checked item). On, rows come and go with the jobs.
  void MnuPOPBWatch_Click();
  void tmr_Watch_Timer();
  bool Watching() const;
  // Alerts (alert_watch.cpp, rules in form/alert.h): the clock they are
  // judged by; the system's until a test sets another.
  void SetAlertClock(const AlertClock& clock);

  // ---- Decoded text (decoded_text.cpp) ----
  // The popup item "Decoded text" (checked item): the columns Subject,
  // From, To and ReturnPath show the header text decoded, or as stored
  // (scan::HeaderCells). The cells are written again from the kept jobs, no
  // rescan; the sort follows the new texts. At start: the choice saved in
  // the per-user state, else the setting [Grid] Decoded.
  void MnuPOPBDecoded_Click();
  bool DecodedText() const { return decodedText_; }

  // ---- The window's size and saved state (window_state.cpp) ----
  // After the window's client area changed size: the grid stretches to the
  // free width and height, the panes take their places.
  void Form_Resize();
  // The window is closing for good: its place, the column widths and the
  // panes open are saved in the per-user state file.
  void Form_Unload();

  // Runs the click handler of the control or menu item `name` (`index` for
  // an array member), as named in the inventory. False when nothing of that
  // name has a click handler (frames, text boxes, separators, menus).
  bool Click(std::string_view name, int index = 0);

  // ---- Form state ----
  std::string RootFolder;
  std::string QueueSubfolder;
  std::string SpecialSubfolder;
  std::string QueueFolder;
  // Option1 "All": the grid lists the same queue folder of every remailer
  // (ListedFolders), with the column "Server"; RootFolder and QueueFolder
  // are "" then, each job knowing its own root and folder.
  bool AllServers = false;
  bool FormLoaded = false;

  // The queue grid. The front end's grid shows this model.
  grid::FlexGridModel MSFlexGrid1;
  // The jobs behind its rows: each row's RowData is its job's id here
  // (form/job_store.h).
  JobStore& Jobs() { return *jobs_; }
  const JobStore& Jobs() const { return *jobs_; }

  // The picture handle of the window's icon, the flag of a row. Front ends
  // map it to the envelope icon.
  static constexpr grid::PictureHandle kIconPicture = 1;

 private:
  friend class ScanProgress;

  // find_bar.cpp
  // Runs the open find again over every row, keeping the selection (after
  // a scan, after the watch added rows); nothing while the bar is closed.
  void ReapplyFind();
  // The counters and the note of the find shown.
  void ShowFindCounts();

  // startup.cpp
  // The folders the grid lists: QueueFolder with its root's host (when the
  // root is a remailer's), or under "All" the folder of every remailer.
  std::vector<ServerFolder> ListedFolders() const;
  void Scan();
  void CloseIfAsked();
  void FolderChanged();
  void ShowSelectedOptions();
  int WidthUnit();

  // preview_pane.cpp: the preview follows the current row (while shown).
  void PreviewCurrentRow();
  // story_pane.cpp: the story follows the current row (while shown); hides
  // it when shown (the preview takes its place).
  void StoryCurrentRow();
  void CloseStory();

  // window_state.cpp
  // The layout's state, made when first needed.
  struct LayoutState& Layout();
  // At Form_Load, before Show: the saved place (when plausible) and the
  // saved column widths, which ApplyColumnWidths then gives back.
  void RestoreWindowState();
  // Just before SetupGrid: keeps the grid's widths (once loaded) to give
  // back after it.
  void KeepColumnWidths();
  // Just after SetupGrid: the kept widths instead of the design's.
  void ApplyColumnWidths();
  // At Form_Load after the first scan: the panes the state file says were
  // open (the find with its text), Watch as saved or else as set.
  void RestorePanes();
  // After a scan: N° wide enough for the row count (form::FitNumberColumn).
  void FitNumberColumn();
  // The view's measure of a text in the grid's font.
  grid::TextWidth GridTextWidth();

  // saved_panes.cpp: opens the panes `panes` says were open; the panes
  // open now, Watch and Decoded only when chosen in the window (`loaded`
  // held them, or they differ from the settings).
  void OpenSavedPanes(const struct SavedPanes& panes);
  struct SavedPanes PanesAtClose(const struct SavedPanes& loaded) const;

  // decoded_text.cpp: the texts the header columns show, and the item's
  // check; the rows written again when there are jobs.
  void ShowDecodedText(bool on);
  HeaderCells ShownHeaderCells() const {
    return decodedText_ ? HeaderCells::kDecoded : HeaderCells::kRaw;
  }

  // watch.cpp
  // At Form_Load after the first scan: Watch on when the settings say so.
  void StartWatchFromSettings();
  // The rows of `where`'s jobs follow `listed`, a fresh listing of its
  // folder; adds the empty data files among the new entries to `empty`.
  void ApplyWatchListing(const ServerFolder& where,
                         const std::vector<platform::DirEntry>& listed, std::int64_t& empty);
  // The counters after the watch changed rows.
  void ShowWatchCounters(std::int64_t empty);
  // Removes the rows of the jobs that left, inserts `arrived` in the sort
  // order, and keeps the selection, the top row and the counters.
  void ChangeWatchedRows(const struct WatchDelta& delta, std::vector<struct WatchRow>& arrived);

  // alert_watch.cpp: judges the alerts of every watched place, once per
  // watch tick after its listing; tells the view of those that came on and
  // shows the line. ForgetAlerts: Watch went off, the line goes.
  void JudgeAlerts();
  void ForgetAlerts();
  void ShowAlertLine();
  struct AlertState& Alerts();

  // shape_pane.cpp: makes the shape again from the grid's rows when it is
  // shown (after a scan, after the watch changed rows).
  void RefreshShape();
  struct ShapeState& Shape();

  // One removing command's run (command_journal.cpp): the jobs go through
  // the same action run as sorvane-queue's (actions::ActionRun), which
  // writes each job's journal lines around it.
  struct CommandRun;
  // Walks the selected rows with `perJob` under a run of `action`;
  // `command` names the command in a message.
  void RunRemovingCommand(std::string_view command, actions::JobAction action,
                          const std::function<JobStep(CommandRun& run, int row)>& perJob);

  // Per-job procedures of the removing commands: the row's job handed to
  // the command's action run.
  JobStep DeleteJobFiles(CommandRun& run, int row);
  JobStep MoveJobToErrors(CommandRun& run, int row);
  JobStep MoveJobToWait(CommandRun& run, int row);
  JobStep MoveJobToQueue(CommandRun& run, int row);

  // command_journal.cpp
  // Acts on the job of `row` through the run (made, with the journal
  // opened, at its first job): kDone, kDoneThenStop when its journal line
  // after could not be written, kStopBefore when the job was not touched.
  JobStep ActOnRow(CommandRun& run, int row);
  // Makes the journal run and action run of `on` (one queue folder of the
  // command); false, with run.stopped set, when the journal cannot be
  // opened or the run refuses every job.
  struct FolderRun;
  bool StartRun(CommandRun& run, FolderRun& on, int row);
  // The writer on the journal folder, opened when first needed (a failed
  // open is tried again next time); null, with `why`, when it cannot be.
  journal::JournalWriter* OpenJournal(std::string& why);
  // Sets the runs Undo acts on (none: empty), the Undo item's state and
  // its caption: `target` names what they undo ("" keeps the caption the
  // runs had; none: plain "Undo").
  void SetUndoRuns(std::vector<std::string> runs, std::string target = "");
  // The selected rows that hold a job.
  std::int64_t SelectedJobCount() const;
  // True when a Delete of `jobs` may go on: at or below [Delete]
  // ConfirmAbove (0: always), or the user said Yes.
  bool ConfirmDelete(std::int64_t jobs, const std::string& recycleRoot);
  // The seconds now by the command clock, and their local minute of the day.
  std::int64_t CommandClockNow();
  int CommandLocalMinute(std::int64_t secondsSince1970);
  // The data file name of `row`'s job; "" for a row of no job (the
  // placeholder of an empty queue).
  std::string JobFileOf(int row) const;
  // Each false when an editor did not start.
  bool EditDataFile(int row);
  bool EditDataAndControlFiles(int row);
  bool EditQifFiles(int row);
  bool StartEditors(const std::vector<std::string>& commandLines);
  // Runs `edit` on each selected row; the status line says how it went.
  void RunMagic(CommandKind kind, bool (SorvaneForm::*edit)(int row));
  void ClearSortMarks();
  void StartExplorer(std::string_view prefix, std::string_view menu, std::int16_t index);
  std::string ShownQueueFolder() const;
  queue::JobFolders CurrentFolders() const;
  // The folders a command acts on `job` in: its own root and queue folder.
  queue::JobFolders FoldersOf(const StoredJob& job) const;

  // The new parts' state, each defined in its own unit. shared_ptr, so that
  // this header needs no more than their names.
  std::shared_ptr<struct FindState> find_;        // find_bar.cpp
  std::shared_ptr<struct ShapeState> shape_;      // shape_pane.cpp
  std::shared_ptr<struct PreviewState> preview_;  // preview_pane.cpp
  std::shared_ptr<struct StoryState> story_;      // story_pane.cpp
  std::shared_ptr<struct WatchState> watch_;      // watch.cpp
  std::shared_ptr<struct AlertState> alert_;      // alert_watch.cpp
  std::shared_ptr<struct LayoutState> layout_;    // window_state.cpp
  std::shared_ptr<JobStore> jobs_;                // made with the form

  FormView& view_;
  platform::FileServices& files_;
  platform::Launcher& launcher_;
  std::unique_ptr<journal::JournalWriter> journal_;
  // The journal runs Undo acts on (one per queue folder the last command
  // changed); empty for none.
  std::vector<std::string> undoRuns_;
  std::string undoTarget_;  // what they undo: the Undo item's caption
  std::shared_ptr<AlertClock> commandClock_;  // null: the system's
  bool scanning_ = false;
  bool decodedText_ = false;  // decoded_text.cpp
  bool stopRequested_ = false;  // the scan running is to stop
  bool closeRequested_ = false;  // ... because the window is to close
  // Indexes of the checked option buttons (0: none yet).
  std::int16_t selected1_ = 0;
  std::int16_t selected2_ = 0;
  std::int16_t selected3_ = 0;
};

}  // namespace sorvane::form
