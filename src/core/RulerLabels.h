#pragma once
// Where the labels of a ruler go: each at its mark, none past the end of the ruler's panel, and a label
// that would run into the one before it left out, so no two texts lie on each other.
#include <QList>

struct RulerLabel {
    int at = 0;     // the left (or top) the label asks for
    int length = 0; // its text's extent along the ruler
    bool shown = true;
};

// Places the labels along [0, limit): a label that runs past limit moves back to end there; one that would
// come closer than gap to the label shown before it is left out, except the last, which stays and
// takes the place of the one before.
QList<RulerLabel> placeRulerLabels(QList<RulerLabel> labels, int limit, int gap = 2);
