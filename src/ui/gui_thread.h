// The one way work reaches the GUI thread from a worker: a queue owned by the GUI thread, drained when a
// private wake-up message reaches one message-only window. The message carries nothing, so only calls this
// process queued ever run, whoever sends it; a call addressed to a window that has gone is dropped and freed,
// never run.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace tarvik::ui {

// Makes the calling thread the GUI thread and creates the queue's message-only window. The application
// object does it when it is first used; later calls do nothing.
void StartGuiQueue();

// Queues `work` for the GUI thread, addressed to `window` (the window it acts on), and returns at once.
// Calls run in the order they were queued; a call whose window has been destroyed by then is freed without
// running.
void PostToGui(HWND window, std::function<void()> work);

// The synchronous variant, only for a worker that must know the work is done before it goes on: queues
// `work` and waits until it has run (true). False, without running it, when `window` is destroyed first or
// when `cancel` becomes true while the call still waits in the queue (a worker passes its stop request, so
// a window that joins its worker never waits for a call that cannot run). On the GUI thread it runs `work`
// at once.
bool SendToGui(HWND window, std::function<void()> work, const std::atomic<bool>* cancel = nullptr);

// Frees, without running them, the calls queued for `window`; waiting senders get false. Every window of
// ours does this when it is destroyed.
void DropGuiCalls(HWND window);

// Runs the calls waiting now (the wake-up message does this; tests may call it).
void RunGuiCalls();

// The number of calls waiting (tests).
std::size_t PendingGuiCalls();

} // namespace tarvik::ui
