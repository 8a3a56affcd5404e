// The dialog that picks one existing file to open, as the bridges' choice
// pages show it: the title and the filters exactly as given, the default
// extension, an empty name and the folder to start in.
#pragma once

#include <QString>
#include <string>

class QFileDialog;
class QWidget;

namespace velorin {

struct OpenFileRequest {
    QString title;
    QString folder;  // "" = the dialog's own choice
    // Qt filter list, ";;" between entries, each "Description (patterns)"
    // and shown as written; patterns match without regard to case, and
    // "*.*" takes every file, a name without a dot too.
    QString filter;
    QString defaultSuffix = {};  // appended when the typed name has none
};

// Sets `dialog` up for the request (Qt's own dialog, in Czech, so that it
// looks and filters alike everywhere).
void PrepareOpenFileDialog(QFileDialog& dialog, const OpenFileRequest& request);

// Runs the dialog modally: the chosen file, or "" when the user cancels.
std::string ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request);

}  // namespace velorin
