#pragma once
// The per-competition index of an Aquon document: persons, events and age groups by
// their ids. The maps hold references; the tree owns the elements.
#include <QString>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>

class TAqnObject;

// A map from id text to element, kept in the order of the key texts compared without
// regard to case (so "10" comes before "9"); a key is held once. Ids are numbers almost
// always: their keys are made straight from the integers, and short keys need no heap
// block of their own.
class TAqnIdMap
{
public:
  // The folded key text; its UTF-16 units order the keys as the texts compare.
  using TKey = std::u16string;
  using TMap = std::map<TKey, TAqnObject *>;

  class TIterator
  {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TAqnObject *;
    using reference = TAqnObject *;
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    TIterator() = default;
    explicit TIterator(TMap::const_iterator at) : FAt(at) {}
    TAqnObject *operator*() const { return FAt->second; }
    TAqnObject *value() const { return FAt->second; }
    QString key() const { return QString::fromStdU16String(FAt->first); }
    TIterator &operator++()
    {
      ++FAt;
      return *this;
    }
    TIterator operator++(int)
    {
      TIterator before = *this;
      ++FAt;
      return before;
    }
    bool operator==(const TIterator &other) const { return FAt == other.FAt; }

  private:
    TMap::const_iterator FAt{};
  };

  // False, and nothing changes, when the key is present already.
  bool Add(const QString &key, TAqnObject *element) { return Insert(Folded(key), element); }
  bool Add(int id, TAqnObject *element) { return Insert(IdKey(id), element); }
  // The key "first=second", as age groups are indexed by event id and their own id.
  bool Add(int first, int second, TAqnObject *element)
  {
    return Insert(IdKey(first) + u'=' + IdKey(second), element);
  }
  TAqnObject *Find(const QString &key) const { return Find(Folded(key)); }
  TAqnObject *Find(int id) const { return Find(IdKey(id)); }
  void Remove(const QString &key) { FMap.erase(Folded(key)); }
  void Remove(int id) { FMap.erase(IdKey(id)); }
  int Count() const { return int(FMap.size()); }

  // Walk in key order.
  TIterator begin() const { return TIterator(FMap.cbegin()); }
  TIterator end() const { return TIterator(FMap.cend()); }

private:
  static TKey Folded(const QString &key);
  static TKey IdKey(int id);
  bool Insert(TKey key, TAqnObject *element);
  TAqnObject *Find(const TKey &key) const;
  TMap FMap;
};

struct TAqnCompetitionIndex
{
  TAqnIdMap Persons;
  TAqnIdMap Events;
  TAqnIdMap Cats; // key: event id text + "=" + age group id text
  int MaxPersonId = 0;
};
