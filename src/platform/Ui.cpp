/*
 * Keeps one process-wide Ui pointer, not owned; CurrentUi throws until SetCurrentUi sets one.
 */
#include "platform/Ui.h"

#include <stdexcept>

namespace {
Ui* g_ui = nullptr;
}

Ui& CurrentUi() {
  if (!g_ui) throw std::logic_error("No user interface services have been set");
  return *g_ui;
}

void SetCurrentUi(Ui* ui) { g_ui = ui; }
