#pragma once

#include "batch/batch_script.h"

#include <QTextStream>

#include <optional>

// What the batch tool does before any run, in the small program that starts it as in the run it loads.

// Qt's notes to the quiet handler, and a write past the file-size limit an error of its own.
void prepareBatchProcess();

// Answers what the command line alone answers: no arguments, a usage error, --help and --version, each
// written as the tool writes it; the status then. None when the command asks for a run, which `command`
// then holds.
std::optional<int> answerCommandLine(int argc, char* argv[], QTextStream& out, QTextStream& err,
                                     batch::BatchCommand& command);

// The status once all that was written has reached standard output and error: output a script reads cut
// short, or a refusal nobody could read, is no success. Said on standard error while it can still be written.
int checkedStatus(int status, QTextStream& out, QTextStream& err);
