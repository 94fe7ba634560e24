#pragma once

class QDialog;
class QHBoxLayout;

// A dialog's OK ("Button1", the default button) and Cancel ("Button2"), which accept and reject it,
// at the right end of a row for the caller's layout.
QHBoxLayout* okCancelRow(QDialog* dialog);
