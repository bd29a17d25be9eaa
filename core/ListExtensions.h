#pragma once

#include "engine/Random.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Operations on lists. The forms taking a pointer accept no list at all (a null pointer) and then
// return at once. Random draws come from the engine's shared random source.
class ListExtensions {
public:
    // In place, as a single cycle: every item leaves its place (Sattolo's shuffle).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            const auto j = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(i)));
            std::swap(list[i], list[j]);
        }
    }

    template <class T>
    static std::optional<T> GetRandom(const std::vector<T>& list) {
        if (list.empty())
            return std::nullopt;
        return list[Draw(list.size())];
    }

    // An item at another index than excludeIndex; the first item when excludeIndex is past the end.
    template <class T>
    static std::optional<T> GetRandomExcluding(const std::vector<T>& list, int excludeIndex) {
        if (list.size() < 2)
            return std::nullopt;
        if (excludeIndex >= 0 && static_cast<std::size_t>(excludeIndex) >= list.size())
            return list.front();
        return list[DrawExcluding(list.size(), excludeIndex)];
    }

    // An item at another index than that of the first item equal to item. Not for lists of ints, where
    // an int argument is the index of the form above.
    template <class T>
    requires(!std::is_same_v<T, int>) static std::optional<T> GetRandomExcluding(const std::vector<T>& list,
                                                                                 const T& item) {
        if (list.size() < 2)
            return std::nullopt;
        const auto found = std::find(list.begin(), list.end(), item);
        const int excludeIndex = found == list.end() ? -1 : static_cast<int>(found - list.begin());
        return list[DrawExcluding(list.size(), excludeIndex)];
    }

    // The first item whose running sum of weights reaches a uniform draw from 0 to the total (both
    // included); the first item when none does. Needs a non-empty list and one weight per item
    // (std::out_of_range otherwise).
    template <class T>
    static T GetRandomWithWeights(const std::vector<T>& list, const std::vector<float>& weights) {
        if (list.empty() || weights.size() < list.size())
            throw std::out_of_range("weights");
        float total = 0.0f;
        for (std::size_t i = 0; i < list.size(); ++i)
            total += weights[i];
        const float r = Engine::Random::Range(0.0f, total);
        float running = 0.0f;
        for (std::size_t i = 0; i < list.size(); ++i) {
            running += weights[i];
            if (running >= r)
                return list[i];
        }
        return list.front();
    }

    template <class T>
    static std::optional<T> LastItem(const std::vector<T>& list) {
        if (list.empty())
            return std::nullopt;
        return list.back();
    }

    // Takes the last item and removes the first item equal to it.
    template <class T>
    static std::optional<T> Pop(std::vector<T>* list) {
        if (!list)
            return std::nullopt;
        std::optional<T> last = LastItem(*list);
        if (last) {
            const auto found = std::find(list->begin(), list->end(), *last);
            list->erase(found);
        }
        return last;
    }
    template <class T>
    static std::optional<T> Pop(std::vector<T>& list) {
        return Pop(&list);
    }

    // The new count (0 for no list).
    template <class T>
    static int Push(std::vector<T>* list, T item) {
        if (!list)
            return 0;
        list->push_back(std::move(item));
        return static_cast<int>(list->size());
    }
    template <class T>
    static int Push(std::vector<T>& list, T item) {
        return Push(&list, std::move(item));
    }

    template <class T>
    static int Unshift(std::vector<T>* list, T item) {
        if (!list)
            return 0;
        list->insert(list->begin(), std::move(item));
        return static_cast<int>(list->size());
    }
    template <class T>
    static int Unshift(std::vector<T>& list, T item) {
        return Unshift(&list, std::move(item));
    }

    // Appends listToAdd; returns list.
    template <class T>
    static std::vector<T>* Concatenate(std::vector<T>* list, const std::vector<T>* listToAdd) {
        if (list && listToAdd) {
            const std::vector<T> items = *listToAdd; // the same list may be given twice
            list->insert(list->end(), items.begin(), items.end());
        }
        return list;
    }
    template <class T>
    static std::vector<T>& Concatenate(std::vector<T>& list, const std::vector<T>& listToAdd) {
        Concatenate(&list, &listToAdd);
        return list;
    }

    // Appends listToAdd, then empties it.
    template <class T>
    static void ConcatAndClear(std::vector<T>* list, std::vector<T>* listToAdd) {
        if (!list || !listToAdd)
            return;
        Concatenate(list, static_cast<const std::vector<T>*>(listToAdd));
        listToAdd->clear();
    }
    template <class T>
    static void ConcatAndClear(std::vector<T>& list, std::vector<T>& listToAdd) {
        ConcatAndClear(&list, &listToAdd);
    }

    // Items start to end - 1 when the list holds at least end items; else an empty list.
    template <class T>
    static std::vector<T> Split(const std::vector<T>* list, int start, int end) {
        if (!list || start < 0 || end < start || list->size() < static_cast<std::size_t>(end))
            return {};
        return std::vector<T>(list->begin() + start, list->begin() + end);
    }
    template <class T>
    static std::vector<T> Split(const std::vector<T>& list, int start, int end) {
        return Split(&list, start, end);
    }

    template <class T>
    static void Fill(std::vector<T>* list, const T& item) {
        if (list)
            std::fill(list->begin(), list->end(), item);
    }
    template <class T>
    static void Fill(std::vector<T>& list, const T& item) {
        Fill(&list, item);
    }

    // Positions start to end, both included, when the list holds at least end items; positions past
    // the last item are left out.
    template <class T>
    static void Fill(std::vector<T>* list, const T& item, int start, int end) {
        if (!list || list->empty() || start < 0 ||
            list->size() < static_cast<std::size_t>(std::max(start, end)))
            return;
        const auto last = std::min<std::size_t>(static_cast<std::size_t>(end), list->size() - 1);
        for (auto i = static_cast<std::size_t>(start); i <= last; ++i)
            (*list)[i] = item;
    }
    template <class T>
    static void Fill(std::vector<T>& list, const T& item, int start, int end) {
        Fill(&list, item, start, end);
    }

    // Keeps the first of every group of equal items, in order.
    template <class T>
    static void RemoveDuplicates(std::vector<T>* list) {
        if (!list)
            return;
        std::vector<T> kept;
        kept.reserve(list->size());
        for (auto& item : *list) {
            if (std::find(kept.begin(), kept.end(), item) == kept.end())
                kept.push_back(std::move(item));
        }
        *list = std::move(kept);
    }
    template <class T>
    static void RemoveDuplicates(std::vector<T>& list) {
        RemoveDuplicates(&list);
    }

    // Scene objects are handles that read as false once their object is gone (Engine::Ref); destroy
    // is the engine's destroy call. From the last to the first, each object still there is
    // destroyed; then the list is emptied.
    template <class Handle, class Destroy>
    static void DestroyAllAndClear(std::vector<Handle>& objects, Destroy&& destroy) {
        for (std::size_t i = objects.size(); i-- > 0;) {
            if (objects[i])
                destroy(objects[i]);
        }
        objects.clear();
    }

    // When both lists are given, destroys and clears objects; list itself is not changed.
    template <class T, class Handle, class Destroy>
    static void ConcatAndDestroy(const std::vector<T>* list, std::vector<Handle>* objects,
                                 Destroy&& destroy) {
        if (list && objects)
            DestroyAllAndClear(*objects, destroy);
    }

    // True when every object is still there; false for no list.
    template <class Handle>
    static bool AreAllItemsValid(const std::vector<Handle>* objects) {
        if (!objects)
            return false;
        return std::all_of(objects->begin(), objects->end(),
                           [](const Handle& h) { return static_cast<bool>(h); });
    }
    template <class Handle>
    static bool AreAllItemsValid(const std::vector<Handle>& objects) {
        return AreAllItemsValid(&objects);
    }

private:
    static std::size_t Draw(std::size_t count) {
        return static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(count)));
    }
    // Draws until the index differs from excludeIndex; lists have two or more items here.
    static std::size_t DrawExcluding(std::size_t count, int excludeIndex) {
        std::size_t index;
        do {
            index = Draw(count);
        } while (static_cast<int>(index) == excludeIndex);
        return index;
    }
};
