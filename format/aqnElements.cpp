/*
 * Provides XML text escaping and entity decoding, and the element tree. Data elements hold a
 * string value. Objects own their children through unique_ptr and set each child's parent pointer
 * as it comes in. Attributes live in a vector that is made only when the first one is set.
 * Writing, destruction, pruning, descendant walks and cloning all work from explicit lists instead
 * of recursion, so depth is limited only by memory. Writing calls PrepareWrite on each element
 * just before its tag goes out, which lets TAqnObject bring its id attribute up to date.
 */
#include "format/aqnElements.h"

#include "foundation/gvkErrors.h"

#include <algorithm>

namespace {

// Indentation grows one blank per level up to this depth and then stays, so that a
// tree nested far deeper than any file writes in linear time.
constexpr int MaxIndentLevels = 64;

QString Escape(const QString &text, bool attribute)
{
  const auto special = [attribute](QChar c) {
    return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
           (attribute && c == QLatin1Char('"')) || IsCharacterXmlForbids(c);
  };
  // Text that needs no change is returned as it came.
  if (std::none_of(text.begin(), text.end(), special))
    return text;
  QString result;
  result.reserve(text.size() + 16);
  // Example: a<"b gives a&lt;"b as text and a&lt;&quot;b as an attribute value; a character XML
  // forbids becomes U+FFFD in both.
  for (QChar c : text) {
    if (c == QLatin1Char('&'))
      result += QLatin1String("&amp;");
    else if (c == QLatin1Char('<'))
      result += QLatin1String("&lt;");
    else if (c == QLatin1Char('>'))
      result += QLatin1String("&gt;");
    else if (attribute && c == QLatin1Char('"'))
      result += QLatin1String("&quot;");
    else if (IsCharacterXmlForbids(c))
      result += QChar::ReplacementCharacter;
    else
      result += c;
  }
  return result;
}

// Parses a fixed-width run of decimal digits; -1 when it is not one.
int DigitsAt(const QString &text, int start, int count)
{
  // A run that reaches past the end counts as not digits. E.g. for "1234567", the two digits at 6
  // are missing, so the result is -1.
  if (text.size() < start + count)
    return -1;
  int value = 0;
  for (int i = start; i < start + count; ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

} // namespace

// Each character XML forbids becomes U+FFFD. When replaced is given, it tells whether any was
// found. Text with none comes back unchanged.
QString WithoutCharactersXmlForbids(const QString &text, bool *replaced)
{
  if (replaced)
    *replaced = false;
  if (std::none_of(text.begin(), text.end(), IsCharacterXmlForbids))
    return text;
  QString result = text;
  for (QChar &c : result)
    if (IsCharacterXmlForbids(c))
      c = QChar::ReplacementCharacter;
  if (replaced)
    *replaced = true;
  return result;
}

QString EscapeXmlText(const QString &text)
{
  return Escape(text, false);
}

QString EscapeXmlAttribute(const QString &text)
{
  return Escape(text, true);
}

namespace {

// The character an entity name (the text between "&" and ";") stands for; 0 if none.
char32_t EntityCharacter(QStringView name)
{
  static const std::pair<const char *, char32_t> predefined[] = {
      {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}};
  // The five predefined entities are matched by name. Anything else must be a numeric reference,
  // "#digits" or "#xhex".
  for (const auto &[entity, character] : predefined)
    if (name == QLatin1String(entity))
      return character;
  if (name.size() < 2 || name.at(0) != QLatin1Char('#'))
    return 0;
  const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
  const QStringView digits = name.mid(hex ? 2 : 1);
  // A leading sign is refused outright, whatever toUInt would make of it. E.g. "#+65", "#-1" and
  // "#x" all give 0.
  if (digits.isEmpty() || digits.at(0) == QLatin1Char('+') || digits.at(0) == QLatin1Char('-'))
    return 0;
  bool ok = false;
  const uint code = digits.toUInt(&ok, hex ? 16 : 10);
  // Zero, values beyond U+10FFFF and the surrogate range are not characters, so they give 0, which
  // the caller reads as no entity. E.g. "#x41" gives 'A' and "#xD800" gives 0.
  if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return char32_t(code);
}

} // namespace

QString DecodeXmlEntities(const QString &text)
{
  // Without an '&' there is nothing to decode.
  if (!text.contains(QLatin1Char('&')))
    return text;
  // The scan for ';' stops a few characters past this length, so a stray '&' before a long text
  // costs a bounded amount of work.
  constexpr qsizetype longestEntity = 10; // "#x10FFFF" and a few leading zeros
  QString result;
  result.reserve(text.size());
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size;) {
    if (text.at(i) != QLatin1Char('&')) {
      result += text.at(i++);
      continue;
    }
    qsizetype semicolon = i + 1;
    // The scan also stops at the next '&'. Thus in "&&lt;" the first '&' is copied literally and
    // the second one still decodes to '<'.
    while (semicolon < size && semicolon - i <= longestEntity + 1 &&
           text.at(semicolon) != QLatin1Char(';') && text.at(semicolon) != QLatin1Char('&'))
      ++semicolon;
    const char32_t character =
        semicolon < size && text.at(semicolon) == QLatin1Char(';')
            ? EntityCharacter(QStringView(text).mid(i + 1, semicolon - i - 1))
            : 0;
    // Only the '&' is copied and the scan resumes right after it. Example: "a &b &lt; c" gives "a
    // &b < c".
    if (character == 0) {
      result += text.at(i++);
      continue;
    }
    // fromUcs4 turns a code point above U+FFFF into a surrogate pair.
    result += QString::fromUcs4(&character, 1);
    i = semicolon + 1;
  }
  return result;
}

// ---- TAqnAbstractElement

static_assert(alignof(TAqnObject) <= ElementSlotAlign &&
              alignof(TAqnCollection) <= ElementSlotAlign &&
              alignof(TAqnDataElement) <= ElementSlotAlign);

const std::vector<TAqnAbstractElement::TAttribute> &TAqnAbstractElement::Attributes() const
{
  static const std::vector<TAttribute> none;
  // An element without attributes hands out one shared empty vector, so callers always get a
  // reference and the element allocates nothing.
  return FAttributes ? *FAttributes : none;
}

int TAqnAbstractElement::FindAttribute(TAqnAttribute attr, const QString &name) const
{
  const std::vector<TAttribute> &attributes = Attributes();
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const TAttribute &a = attributes[i];
    // Known attributes match on their id alone. Unknown ones match by name as well, except that a
    // null name takes the first unknown attribute. The unknown-attribute accessors turn a null
    // name into an empty one, so they never take that shortcut.
    if (a.Id == attr && (attr != aqaUnknown || name.isNull() || a.Name == name))
      return int(i);
  }
  return -1;
}

void TAqnAbstractElement::PutAttribute(TAqnAttribute attr, const QString &name,
                                       const QString &value)
{
  const int i = FindAttribute(attr, name);
  // Setting an attribute again changes its value in place and keeps its position. New attributes
  // are appended, so the written order is the order in which attributes were first set. A name is
  // stored only for unknown ones.
  if (i >= 0) {
    (*FAttributes)[i].Value = value;
  } else {
    if (!FAttributes)
      FAttributes = std::make_unique<std::vector<TAttribute>>();
    FAttributes->push_back({attr, attr == aqaUnknown ? name : QString(), value});
  }
}

QString TAqnAbstractElement::GetAttribute(TAqnAttribute attr) const
{
  const int i = FindAttribute(attr, QString());
  return i < 0 ? QString() : (*FAttributes)[i].Value;
}

void TAqnAbstractElement::SetAttribute(TAqnAttribute attr, const QString &value)
{
  PutAttribute(attr, QString(), value);
}

void TAqnAbstractElement::RemoveAttribute(TAqnAttribute attr)
{
  const int i = FindAttribute(attr, QString());
  if (i >= 0)
    FAttributes->erase(FAttributes->begin() + i);
}

QString TAqnAbstractElement::GetUnknownAttribute(const QString &name) const
{
  const int i = FindAttribute(aqaUnknown, name.isNull() ? QString(QLatin1String("")) : name);
  return i < 0 ? QString() : (*FAttributes)[i].Value;
}

void TAqnAbstractElement::SetUnknownAttribute(const QString &name, const QString &value)
{
  PutAttribute(aqaUnknown, name.isNull() ? QString(QLatin1String("")) : name, value);
}

QString TAqnAbstractElement::AttributeNameAt(int i) const
{
  const TAttribute &a = Attributes().at(i);
  // Known attributes are stored with an empty name and take their name from the id. An unknown
  // attribute stored with an empty name also falls back to the name of its id.
  return a.Name.isEmpty() ? AttributeName(a.Id) : a.Name;
}

QString TAqnAbstractElement::AttributesText() const
{
  QString text;
  for (int i = 0; i < AttributeCount(); ++i)
    text +=
        QStringLiteral("%1=\"%2\" ").arg(AttributeNameAt(i), EscapeXmlAttribute(AttributeValue(i)));
  // trimmed drops the blank after the last pair; the result is empty when there are no attributes.
  return text.trimmed();
}

void TAqnAbstractElement::AppendOpenTag(QString &out) const
{
  out += QLatin1Char('<');
  out += TagName();
  for (int i = 0; i < AttributeCount(); ++i) {
    out += QLatin1Char(' ');
    out += AttributeNameAt(i);
    out += QLatin1String("=\"");
    out += EscapeXmlAttribute(AttributeValue(i));
    out += QLatin1Char('"');
  }
  // The open tag is never self-closing: data elements add their text and close tag after it,
  // objects their child lines.
  out += QLatin1Char('>');
}

void TAqnAbstractElement::AppendCloseTag(QString &out) const
{
  out += QLatin1String("</");
  out += TagName();
  out += QLatin1Char('>');
}

QString TAqnAbstractElement::OpenTagText() const
{
  QString text;
  AppendOpenTag(text);
  return text;
}

QString TAqnAbstractElement::CloseTagText() const
{
  QString text;
  AppendCloseTag(text);
  return text;
}

void TAqnAbstractElement::WriteXml(QStringList &lines, const QString &indent)
{
  WriteXml([&lines](const QString &line) { lines.append(line); }, indent);
}

void TAqnAbstractElement::WriteXml(const TAqnLineSink &sink, const QString &indent)
{
  // Indent strings are built once, for levels 0 to MaxIndentLevels. Deeper levels reuse the last
  // one: level 100 gets the given indent plus 64 blanks.
  std::vector<QString> indents;
  for (int level = 0; level <= MaxIndentLevels; ++level)
    indents.push_back(indent + QString(level, QLatin1Char(' ')));
  const auto indentAt = [&indents](std::size_t level) -> const QString & {
    return indents[std::min<std::size_t>(level, MaxIndentLevels)];
  };
  // One line buffer is filled anew for every line that goes to the sink.
  QString line;
  const auto writeData = [&](TAqnDataElement *data, std::size_t level) {
    data->PrepareWrite();
    line = indentAt(level);
    data->AppendOpenTag(line);
    line += EscapeXmlText(data->Value);
    data->AppendCloseTag(line);
    sink(line);
  };
  const auto writeTag = [&](TAqnAbstractObject *object, std::size_t level, bool open) {
    line = indentAt(level);
    if (open)
      object->AppendOpenTag(line);
    else
      object->AppendCloseTag(line);
    sink(line);
  };
  // A data element alone writes a single line at level 0. An element that is neither data nor
  // object writes nothing.
  if (TAqnDataElement *data = AsData()) {
    writeData(data, 0);
    return;
  }
  TAqnAbstractObject *top = AsObject();
  if (!top)
    return;
  // Open objects with the index of their next child to write.
  std::vector<std::pair<TAqnAbstractObject *, int>> open;
  top->PrepareWrite();
  writeTag(top, 0, true);
  open.emplace_back(top, 0);
  // Depth-first walk. Example: an object with one data child gives "<o>", " <d>v</d>" and "</o>"
  // with the given indent in front.
  while (!open.empty()) {
    auto &[object, next] = open.back();
    if (next == object->Count()) {
      // Once every child of the innermost open object is written, its close tag goes out at that
      // object's depth, which is its position on the stack.
      writeTag(object, open.size() - 1, false);
      open.pop_back();
      continue;
    }
    // next is advanced here, before emplace_back may reallocate the stack and leave object and
    // next pointing at old storage. After that they are not used again in this pass.
    TAqnAbstractElement *child = object->Items(next++);
    if (TAqnAbstractObject *childObject = child->AsObject()) {
      childObject->PrepareWrite();
      writeTag(childObject, open.size(), true);
      open.emplace_back(childObject, 0);
    } else if (TAqnDataElement *data = child->AsData()) {
      writeData(data, open.size());
    }
  }
}

// ---- TAqnDataElement

int TAqnDataElement::AsInteger() const
{
  // Anything toInt rejects, such as empty text, "12a" or a number beyond int, reads as 0, the same
  // as a stored 0.
  bool ok = false;
  const int value = Value.toInt(&ok);
  return ok ? value : 0;
}

void TAqnDataElement::SetAsInteger(int value)
{
  Value = QString::number(value);
}

QDate TAqnDataElement::AsDate() const
{
  // The first eight characters must be digits in the form yyyyMMdd; characters after them are
  // ignored.
  const int year = DigitsAt(Value, 0, 4);
  const int month = DigitsAt(Value, 4, 2);
  const int day = DigitsAt(Value, 6, 2);
  if (year < 0 || month < 0 || day < 0)
    return {};
  const QDate date(year, month, day);
  // A date that does not exist, e.g. "12341340" with month 13, gives a null QDate.
  return date.isValid() ? date : QDate();
}

void TAqnDataElement::SetAsDate(const QDate &date)
{
  Value = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

TChron TAqnDataElement::GetTime(TAqnTimePrefix prefix) const
{
  if (Value.isEmpty())
    return 0;
  // When a prefix is given, the value's first letter must be that prefix's letter; aqpAny accepts
  // any letter.
  if (prefix != aqpAny && Value.at(0) != TimePrefixLetter(prefix))
    return 0;
  try {
    // The time is read from characters 4 to 11, after the prefix letter and "00h", which is the
    // layout SetTime writes.
    return TextToChron(Value.mid(4, 8));
  } catch (const EGvkOverflow &) {
    return 0; // a stored value out of range reads as no time, like any malformed one
  }
}

void TAqnDataElement::SetTime(TAqnTimePrefix prefix, TChron time)
{
  Value = TimePrefixLetter(prefix) + AquonTimeText(time);
}

QString AquonTimeText(TChron time)
{
  // Negative times are written as zero.
  if (time < 0)
    time = 0;
  // Minutes are capped at 59, while seconds and tenths still come from the remainder. E.g. 754000
  // gives minutes 1, seconds 15 and tenths 4, so "00h01:15.40".
  const int minutes = std::min(time / 600000, 59);
  const int seconds = (time % 600000) / 10000;
  const int tenths = (time % 10000) / 1000;
  const int hundredths = ((time % 1000) / 10) % 10;
  // Put together by hand: a fill of a whole meet writes hundreds of thousands of them.
  const auto digit = [](int value) { return char16_t(u'0' + value); };
  const char16_t text[] = {u'0',
                           u'0',
                           u'h',
                           digit(minutes / 10),
                           digit(minutes % 10),
                           u':',
                           digit(seconds / 10),
                           digit(seconds % 10),
                           u'.',
                           digit(tenths),
                           digit(hundredths)};
  // The array holds exactly 11 characters and no terminating null, so the string has 11
  // characters.
  return QString(reinterpret_cast<const QChar *>(text), qsizetype(std::size(text)));
}

// ---- TAqnAbstractObject

TAqnAbstractObject::~TAqnAbstractObject()
{
  // Clear tears down even a very deep subtree without nested destructor calls.
  Clear();
}

void TAqnAbstractObject::AddElement(std::unique_ptr<TAqnAbstractElement> child)
{
  // The parent pointer is set before ownership moves, while child is still valid.
  child->FParent = this;
  FChildren.push_back(std::move(child));
}

void TAqnAbstractObject::Delete(int i)
{
  // at() throws for a bad index. The child is destroyed only when this local ends, after it has
  // already left the vector.
  std::unique_ptr<TAqnAbstractElement> child = std::move(FChildren.at(i));
  FChildren.erase(FChildren.begin() + i);
}

void TAqnAbstractObject::Remove(TAqnAbstractElement *child)
{
  Take(child); // the detached child is destroyed here
}

std::unique_ptr<TAqnAbstractElement> TAqnAbstractObject::Take(TAqnAbstractElement *child)
{
  const auto it = std::find_if(FChildren.begin(), FChildren.end(),
                               [child](const auto &c) { return c.get() == child; });
  // Not a direct child: nothing changes, and Remove then destroys nothing.
  if (it == FChildren.end())
    return nullptr;
  std::unique_ptr<TAqnAbstractElement> taken = std::move(*it);
  FChildren.erase(it);
  taken->FParent = nullptr;
  return taken;
}

void TAqnAbstractObject::Insert(int position, std::unique_ptr<TAqnAbstractElement> child)
{
  child->FParent = this;
  // Out-of-range positions, negative ones included, append at the end.
  const auto at =
      position >= 0 && position < Count() ? FChildren.begin() + position : FChildren.end();
  FChildren.insert(at, std::move(child));
}

int TAqnAbstractObject::IndexOfChild(const TAqnAbstractElement *child) const
{
  for (int i = 0; i < Count(); ++i)
    if (FChildren[std::size_t(i)].get() == child)
      return i;
  return -1;
}

void TAqnAbstractObject::SwapChildren(TChildren &children)
{
  // Elements arriving here get this object as parent. Those handed back lose their parent, so the
  // caller owns them detached.
  FChildren.swap(children);
  for (auto &child : FChildren)
    child->FParent = this;
  for (auto &child : children)
    child->FParent = nullptr;
}

void TAqnAbstractObject::Clear()
{
  // Destroys the subtree without recursion: each object's children are moved to the
  // work list before the object itself is destroyed, so no destructor goes deeper.
  TChildren pending = std::move(FChildren);
  // clear makes certain the moved-from vector is empty before the loop runs.
  FChildren.clear();
  while (!pending.empty()) {
    std::unique_ptr<TAqnAbstractElement> element = std::move(pending.back());
    pending.pop_back();
    if (TAqnAbstractObject *object = element->AsObject()) {
      // Child objects join the work list and data children are destroyed at once. When element
      // itself is destroyed at the end of the pass, its destructor calls Clear on an empty list
      // and stops there.
      for (auto &child : object->FChildren) {
        if (child->AsObject())
          pending.push_back(std::move(child));
        else
          child.reset(); // a data element has no children: destroyed at once
      }
      object->FChildren.clear();
    }
  }
}

TAqnAbstractElement *TAqnAbstractObject::FindChild(TAqnTag tag) const
{
  // The first child with the tag wins; later children with the same tag are not reached by the tag
  // accessors.
  for (const auto &child : FChildren)
    if (child->Tag == tag)
      return child.get();
  return nullptr;
}

TAqnAbstractObject *TAqnAbstractObject::ChildObject(TAqnTag tag) const
{
  TAqnAbstractElement *found = FindChild(tag);
  return found ? found->AsObject() : nullptr;
}

TAqnAbstractObject &TAqnAbstractObject::ChildCollection(TAqnTag tag)
{
  if (TAqnAbstractObject *found = ChildObject(tag))
    return *found;
  // When no child object has the tag, a new collection with it is appended at the end.
  return *Add(std::make_unique<TAqnCollection>(tag));
}

TAqnMembers TAqnAbstractObject::Members(TAqnTag collection) const
{
  const TAqnAbstractObject *list = ChildObject(collection);
  // Gives an empty range when the child is missing or its tag is not a collection tag.
  return list && IsCollectionTag(list->Tag) ? TAqnMembers(*list) : TAqnMembers();
}

TAqnDataElement *TAqnAbstractObject::Child(TAqnTag tag, bool create)
{
  if (TAqnAbstractElement *found = FindChild(tag)) {
    TAqnDataElement *data = found->AsData();
    // A child with the tag that is an object, not a data element, is treated as a programming
    // error.
    GVK_ASSERT(data, "Not a data element!", "aquon");
    return data;
  }
  if (!create)
    return nullptr;
  // The new data element goes at the end with an empty value.
  return Add(std::make_unique<TAqnDataElement>(tag));
}

QString TAqnAbstractObject::GetText(TAqnTag tag) const
{
  TAqnAbstractElement *found = FindChild(tag);
  TAqnDataElement *data = found ? found->AsData() : nullptr;
  return data ? data->Value : QString();
}

void TAqnAbstractObject::SetText(TAqnTag tag, const QString &text)
{
  Child(tag, true)->Value = text;
}

int TAqnAbstractObject::GetInt(TAqnTag tag) const
{
  TAqnAbstractElement *found = FindChild(tag);
  TAqnDataElement *data = found ? found->AsData() : nullptr;
  // A missing child, a child that is an object, or a non-numeric value all give 0.
  return data ? data->AsInteger() : 0;
}

QDate TAqnAbstractObject::GetDate(TAqnTag tag) const
{
  TAqnAbstractElement *found = FindChild(tag);
  TAqnDataElement *data = found ? found->AsData() : nullptr;
  return data ? data->AsDate() : QDate();
}

TAqnAbstractElement *TAqnAbstractElement::Ancestor(TAqnTag tag) const
{
  // Parent() hands out the parents for change; this element is no different.
  if (Tag == tag)
    return const_cast<TAqnAbstractElement *>(this);
  TAqnAbstractElement *at = Parent();
  while (at && at->Tag != tag)
    at = at->Parent();
  return at;
}

void TAqnAbstractObject::SetInt(TAqnTag tag, int value)
{
  Child(tag, true)->SetAsInteger(value);
}

void TAqnAbstractObject::DeleteChild(TAqnTag tag)
{
  // Only the first child with the tag is removed and destroyed.
  if (TAqnAbstractElement *found = FindChild(tag))
    Remove(found);
}

void TAqnAbstractObject::Sort(const TCompare &compare)
{
  // A stable merge sort stays inside the list even when a comparison is inconsistent.
  std::stable_sort(FChildren.begin(), FChildren.end(), [&compare](const auto &a, const auto &b) {
    // compare returns a negative number when a should come before b; ties keep their order.
    return compare(a.get(), b.get()) < 0;
  });
}

void TAqnAbstractObject::RemoveEmpty()
{
  std::vector<TAqnAbstractObject *> pending{this};
  while (!pending.empty()) {
    TAqnAbstractObject *object = pending.back();
    pending.pop_back();
    // Data elements whose IsEmpty holds are erased at every level. Objects stay, even when they
    // end up with no children.
    std::erase_if(object->FChildren, [](const auto &child) {
      TAqnDataElement *data = child->AsData();
      return data && data->IsEmpty();
    });
    for (const auto &child : object->FChildren)
      if (TAqnAbstractObject *childObject = child->AsObject())
        pending.push_back(childObject);
  }
}

void TAqnAbstractObject::ForEachDescendant(
    const std::function<bool(TAqnAbstractElement *)> &visit) const
{
  // Visits every descendant, not this object, in document order: each object comes before its
  // children. A visit that returns false ends the whole walk.
  std::vector<std::pair<const TAqnAbstractObject *, int>> open{{this, 0}};
  while (!open.empty()) {
    auto &[object, next] = open.back();
    if (next == object->Count()) {
      open.pop_back();
      continue;
    }
    TAqnAbstractElement *child = object->Items(next++);
    if (!visit(child))
      return;
    if (TAqnAbstractObject *childObject = child->AsObject())
      open.emplace_back(childObject, 0);
  }
}

// ---- TAqnMembers

TAqnMembers::TAqnMembers(const TAqnAbstractObject &collection)
{
  // Only members with an object tag are objects; SPLITS and GROUPS give none.
  const TAqnTag tag = CollectionElementTag(collection.Tag);
  // A collection whose members are not objects leaves FBegin and FEnd at their defaults.
  if (!IsObjectTag(tag))
    return;
  const auto &children = collection.Children();
  FBegin = TIterator(children.begin(), children.end(), tag);
  FEnd = TIterator(children.end(), children.end(), tag);
}

int TAqnMembers::Count() const
{
  // Counting walks the whole range, so it takes linear time; At and IndexOf walk it as well.
  return int(std::distance(begin(), end()));
}

TAqnObject *TAqnMembers::At(int index) const
{
  // A negative index finds nothing. Otherwise index counts down to the wanted member, and an index
  // past the end gives null.
  if (index < 0)
    return nullptr;
  for (TAqnObject *member : *this)
    if (index-- == 0)
      return member;
  return nullptr;
}

int TAqnMembers::IndexOf(const TAqnObject *member) const
{
  int index = 0;
  for (const TAqnObject *candidate : *this) {
    if (candidate == member)
      return index;
    ++index;
  }
  return -1;
}

// ---- TAqnObject and TAqnCollection

void TAqnObject::PrepareWrite()
{
  // The id attribute always follows Id, whatever was read.
  if (Id != 0)
    SetAttribute(aqaID, QString::number(Id));
  else
    RemoveAttribute(aqaID);
}

TAqnCollection::TAqnCollection(TAqnTag tag, TAqnAbstractObject *parent)
    : TAqnAbstractObject(tag, parent), ElementTag(CollectionElementTag(tag))
{
  // Only a collection tag may build a collection; ElementTag is derived from it above.
  GVK_ASSERT(IsCollectionTag(tag), "Invalid Aquon collection type!", "aquon");
}

TAqnObject *TAqnCollection::AddNew()
{
  // AddNew is only for collections whose members are objects; the new member has id 0.
  GVK_ASSERT(IsObjectTag(ElementTag), "Not allowed for this collection!", "aquon");
  return Add(std::make_unique<TAqnObject>(ElementTag, 0, this));
}

namespace {

// A copy of the element alone: its class, tag, values and attributes, no children.
std::unique_ptr<TAqnAbstractElement> CopyOne(const TAqnAbstractElement &element)
{
  std::unique_ptr<TAqnAbstractElement> copy;
  // AsData and AsObject are not const, so element is cast for these reads only.
  auto &source = const_cast<TAqnAbstractElement &>(element); // the casts below only read
  // Classes are tried in the order data, collection, object, and anything else becomes a plain
  // TAqnAbstractObject. The copy has no parent and no children.
  if (const TAqnDataElement *data = source.AsData()) {
    copy = std::make_unique<TAqnDataElement>(element.Tag, data->Value);
  } else if (const auto *collection = dynamic_cast<const TAqnCollection *>(&element)) {
    copy = std::make_unique<TAqnCollection>(collection->Tag);
  } else if (const auto *object = dynamic_cast<const TAqnObject *>(&element)) {
    auto objectCopy = std::make_unique<TAqnObject>(object->Tag, object->Id);
    objectCopy->Flags = object->Flags;
    copy = std::move(objectCopy);
  } else {
    copy = std::make_unique<TAqnAbstractObject>(element.Tag);
  }
  // The source line and error level travel with the copy.
  copy->Line = element.Line;
  copy->ErrorLevel = element.ErrorLevel;
  // Attributes are set one by one in source order, which keeps their order, and an unknown
  // attribute keeps its name.
  for (int i = 0; i < element.AttributeCount(); ++i) {
    if (element.AttributeId(i) == aqaUnknown)
      copy->SetUnknownAttribute(element.AttributeNameAt(i), element.AttributeValue(i));
    else
      copy->SetAttribute(element.AttributeId(i), element.AttributeValue(i));
  }
  return copy;
}

} // namespace

std::unique_ptr<TAqnAbstractElement> CloneElement(const TAqnAbstractElement &element)
{
  std::unique_ptr<TAqnAbstractElement> root = CopyOne(element);
  // Pairs of an object of the source and its copy whose children are still to be copied;
  // a list instead of recursion, as trees made in code can be deep.
  std::vector<std::pair<const TAqnAbstractObject *, TAqnAbstractObject *>> pending;
  // A data root has no children and is returned as it is.
  if (root->AsObject())
    pending.emplace_back(const_cast<TAqnAbstractElement &>(element).AsObject(), root->AsObject());
  while (!pending.empty()) {
    const auto [source, target] = pending.back();
    pending.pop_back();
    for (const auto &child : source->Children()) {
      // Add sets each copy's parent. Every child list keeps the source order, even though subtrees
      // are filled last in, first out.
      TAqnAbstractElement *copy = target->Add(CopyOne(*child));
      if (TAqnAbstractObject *object = copy->AsObject())
        pending.emplace_back(child->AsObject(), object);
    }
  }
  return root;
}
