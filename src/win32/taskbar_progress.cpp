/*
 * Mirrors progress onto a taskbar button, keeping what was last shown so that the button's state
 * is set only when a showing begins or ends.
 */
#include "win32/taskbar_progress.h"

namespace zandrop::win32 {

ITaskbarList3* TaskbarProgress::taskbar() {
  if (!made_) {
    // Set before the attempt, so that a failure is remembered and later calls get null without
    // trying again.
    made_ = true;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(taskbar_.put()))) ||
        FAILED(taskbar_->HrInit()))
      taskbar_.reset();
  }
  return taskbar_.get();
}

void TaskbarProgress::show(HWND window, ULONGLONG done, ULONGLONG total) {
  ITaskbarList3* const shell = taskbar();
  if (shell == nullptr) return;
  if (!shown_.shown) shell->SetProgressState(window, TBPF_NORMAL);
  shell->SetProgressValue(window, done, total);
  shown_ = {true, done, total};
}

void TaskbarProgress::hide(HWND window) {
  if (!shown_.shown) return;
  if (ITaskbarList3* const shell = taskbar()) shell->SetProgressState(window, TBPF_NOPROGRESS);
  shown_ = {};
}

}  // namespace zandrop::win32
