#pragma once
// What the shipped templates' layouts say about the paper, for the tests that measure printed PDFs:
// the item of a name and the boxes of the pre-printed words.
#include "formgen/BlankForm.h"

#include <QRectF>

#include <optional>

namespace layoutmarks {

inline const formgen::Item* layoutItem(const formgen::Template& t, const QString& name)
{
    for (const formgen::Item& it : t.items) {
        if (it.name.compare(name, Qt::CaseInsensitive) == 0)
            return &it;
    }
    return nullptr;
}

// The box of the pre-printed words of a mark, when it prints words.
inline std::optional<QRectF> printedWords(const formgen::Mark& mk)
{
    switch (mk.kind) {
    case formgen::Mark::Label:
    case formgen::Mark::VLabel:
    case formgen::Mark::Title:
        return QRectF(mk.x, mk.y, mk.w, mk.h);
    case formgen::Mark::Digits:
        return QRectF(mk.x, mk.y, 11 * mk.w, mk.size); // the place names over the cells
    default:
        return std::nullopt;
    }
}

} // namespace layoutmarks
