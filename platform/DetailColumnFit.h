// The detail list of Qt's file dialog: its size, type and date columns kept as wide as their
// texts and headers, and the dialog wide enough to show every column and the folder's path
// whole, within the screen.
#pragma once

class QFileDialog;
class TNameIconProvider;

// Sets the fitting up for a dialog that is still to be shown; it lives as long as the dialog.
// The type column's sample texts are the types that the dialog's provider gives the filter's
// masks; the provider must outlive the dialog.
void FitDetailColumns(QFileDialog& dialog, const TNameIconProvider& types);
