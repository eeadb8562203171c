#pragma once

#include <Qt>

#include <algorithm>
#include <vector>

namespace korva {

// A stable merge sort that stays in bounds whatever the compare rule: rounded differences and
// values that are not numbers make rules that are no strict order, which std::sort and
// std::stable_sort may not survive.
template <typename T, typename Less> void StableSort(std::vector<T>& v, const Less& less)
{
    if (v.size() < 2)
        return;
    std::vector<T> buffer(v.size());
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, v.size());
            const size_t hi = std::min(lo + 2 * width, v.size());
            std::merge(v.begin() + std::ptrdiff_t(lo), v.begin() + std::ptrdiff_t(mid),
                       v.begin() + std::ptrdiff_t(mid), v.begin() + std::ptrdiff_t(hi),
                       buffer.begin() + std::ptrdiff_t(lo), less);
        }
        v.swap(buffer);
    }
}

// Sorts by a three-way compare (below 0: a first in ascending order) in the given direction.
template <typename T, typename Compare>
void StableSortBy(std::vector<T>& v, Qt::SortOrder order, const Compare& compare)
{
    if (order == Qt::AscendingOrder)
        StableSort(v, [&](const T& a, const T& b) { return compare(a, b) < 0; });
    else
        StableSort(v, [&](const T& a, const T& b) { return compare(a, b) > 0; });
}

} // namespace korva
