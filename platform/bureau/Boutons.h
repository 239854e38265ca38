#pragma once
// The keys of push buttons, one rule for every window of the programs. Enter, or the keypad's
// Enter, on a push button that has the focus presses that button, as Space does. Elsewhere in the
// window Enter presses the window's default button, and nothing when it has none; a control that
// takes Enter for itself (a multi-line edit's line break) keeps it. Esc presses the window's
// cancel button, and nothing when it has none. The button that has the focus is drawn as the default one; with
// the focus off the buttons, the default button is.

class QPushButton;
class QWidget;

// Gives the rule to the window and to the push buttons it holds, those it gets later included
// (they are taken in whenever the window is shown). parDefaut, annulation: the window's default
// and cancel buttons, or none.
void BoutonsAuClavier(QWidget& fenetre, QPushButton* parDefaut = nullptr, QPushButton* annulation = nullptr);
