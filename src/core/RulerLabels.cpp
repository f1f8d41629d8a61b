#include "core/RulerLabels.h"

#include <algorithm>

QList<RulerLabel> placeRulerLabels(QList<RulerLabel> labels, int limit, int gap)
{
    int lastShown = -1;
    for (int i = 0; i < labels.size(); ++i) {
        RulerLabel& l = labels[i];
        if (limit > 0 && l.at + l.length > limit)
            l.at = std::max(0, limit - l.length);
        l.shown = true;
        if (lastShown >= 0) {
            const RulerLabel& before = labels[lastShown];
            if (l.at < before.at + before.length + gap) {
                if (i + 1 < labels.size()) {
                    l.shown = false;
                    continue;
                }
                // The last label carries the unit or the end of the scale: it stays, the ones it meets go.
                for (int k = lastShown; k >= 0; --k) {
                    if (labels[k].shown && l.at < labels[k].at + labels[k].length + gap)
                        labels[k].shown = false;
                }
            }
        }
        lastShown = i;
    }
    return labels;
}
