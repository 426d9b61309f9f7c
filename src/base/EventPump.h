#pragma once

namespace folivo {

// Waits for the next batch of events of the main thread and dispatches it.
// From another thread the same happens on the main thread while the caller
// waits. Callers that wait for a dialog loop on it until the dialog answers.
// Does nothing without an application object or while the main thread is not
// running an event loop for a worker to borrow.
void PumpOneEvent();

} // namespace folivo
