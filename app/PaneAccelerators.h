#pragma once
// The key tables of a browser: the panes' keys (table 20538) and the
// browser client's keys (table 20489).  Kept as plain tables here until the
// program's resources describe key tables.
class AcceleratorTable;

void FillPaneAccelerators(AcceleratorTable& table);
void FillBrowserAccelerators(AcceleratorTable& table);
