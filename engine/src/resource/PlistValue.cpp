/*
 * Implements a value that is null, a scalar, a dict or an array, with m_type telling which member
 * counts. The scalar getters convert between kinds and fall back to zero, false or empty text, and
 * a lookup that finds nothing yields a shared null value, so lookups can be chained through absent
 * members. Containers sit behind owned pointers: a copy duplicates the whole tree, while a move
 * hands the pointers over and leaves the source null.
 */
#include "engine/resource/PlistValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// The fallbacks are statics because the getters return references, which must outlive the call.
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict dict;
    return dict;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array array;
    return array;
}
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

const char* skipSpace(const char* first, const char* last) {
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    return first;
}

// The leading number of a text, as atoi and atof read it: spaces, an optional sign, digits; 0 when
// there is none.
int64_t leadingInteger(const std::string& text) {
    const char* first = skipSpace(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    bool negative = false;
    // The sign is taken off by hand so that the digits can be read as unsigned: " -12abc" gives
    // -12, and "--5" gives 0 because no digit follows the first sign.
    if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
    uint64_t magnitude = 0;
    auto result = std::from_chars(first, last, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    if (result.ec != std::errc()) return 0;
    if (negative) {
        // The negative range reaches one further than the positive one, to 2^63, hence the + 1.
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) {
            return std::numeric_limits<int64_t>::min();
        }
        // Subtracted as unsigned, since negating 2^63 as a signed number would overflow.
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(magnitude);
}

double leadingReal(const std::string& text) {
    const char* first = skipSpace(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    // from_chars accepts a leading '-' but no '+'. "+3.5px" gives 3.5; a number beyond the range
    // of double gives 0, where leadingInteger would clamp.
    if (first != last && *first == '+') ++first;
    double value = 0;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() ? value : 0;
}

int64_t clampToInteger(double value) {
    if (std::isnan(value)) return 0;
    // The constant is 2^63 as a double. The largest int64_t has no exact double and rounds up to
    // it, so the test is >=. Casting a double outside the integer's range would be undefined.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// `word` must be lower case, because only `text` is folded. Both must end together: "Yes" matches
// "yes", but "ye" and "yes!" do not.
bool equalsIgnoringCase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return i == text.size() && !word[i];
}

}  // namespace

PlistValue::PlistValue(Dict dict) : m_type(Type::Dict), m_dict(std::make_unique<Dict>(std::move(dict))) {}

PlistValue::PlistValue(Array array)
    : m_type(Type::Array), m_array(std::make_unique<Array>(std::move(array))) {}

PlistValue::PlistValue(const PlistValue& other)
    : m_type(other.m_type),
      m_string(other.m_string),
      m_integer(other.m_integer),
      m_real(other.m_real),
      m_bool(other.m_bool),
      m_dict(other.m_dict ? std::make_unique<Dict>(*other.m_dict) : nullptr),
      m_array(other.m_array ? std::make_unique<Array>(*other.m_array) : nullptr) {}

// The source becomes Null along with losing its pointers. Left as Dict or Array it would break the
// rule that those types have a non-null pointer, on which dict(), array() and operator== rely.
PlistValue::PlistValue(PlistValue&& other) noexcept
    : m_type(std::exchange(other.m_type, Type::Null)),
      m_string(std::move(other.m_string)),
      m_integer(other.m_integer),
      m_real(other.m_real),
      m_bool(other.m_bool),
      m_dict(std::move(other.m_dict)),
      m_array(std::move(other.m_array)) {}

PlistValue& PlistValue::operator=(const PlistValue& other) {
    // The copy is complete before the old content goes, so assigning a child of this very value
    // works, and a copy that throws leaves this value as it was.
    if (this != &other) *this = PlistValue(other);
    return *this;
}

PlistValue& PlistValue::operator=(PlistValue&& other) noexcept {
    // Through a temporary, so that assigning a value from inside its own tree is safe.
    PlistValue taken(std::move(other));
    std::swap(m_type, taken.m_type);
    m_string.swap(taken.m_string);
    std::swap(m_integer, taken.m_integer);
    std::swap(m_real, taken.m_real);
    std::swap(m_bool, taken.m_bool);
    m_dict.swap(taken.m_dict);
    m_array.swap(taken.m_array);
    return *this;
}

PlistValue::~PlistValue() = default;

std::string PlistValue::asString() const {
    switch (m_type) {
        case Type::String: return m_string;
        case Type::Integer: return std::to_string(m_integer);
        case Type::Real: {
            char buffer[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, whatever the locale.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, m_real);
            return std::string(buffer, result.ptr);
        }
        case Type::Bool: return m_bool ? "true" : "false";
        default: return "";
    }
}

int64_t PlistValue::asInteger() const {
    switch (m_type) {
        case Type::Integer: return m_integer;
        case Type::Real: return clampToInteger(m_real);
        case Type::Bool: return m_bool ? 1 : 0;
        case Type::String: return leadingInteger(m_string);
        default: return 0;
    }
}

double PlistValue::asReal() const {
    switch (m_type) {
        case Type::Integer: return static_cast<double>(m_integer);
        case Type::Real: return m_real;
        case Type::Bool: return m_bool ? 1 : 0;
        case Type::String: return leadingReal(m_string);
        default: return 0;
    }
}

bool PlistValue::asBool() const {
    switch (m_type) {
        case Type::Bool: return m_bool;
        case Type::Integer: return m_integer != 0;
        case Type::Real: return m_real != 0;
        case Type::String:
            // "YES", "true" and "12abc" are true; "no", "0" and "" are false.
            return equalsIgnoringCase(m_string, "true") || equalsIgnoringCase(m_string, "yes") ||
                   leadingInteger(m_string) != 0;
        default: return false;
    }
}

const PlistValue::Dict& PlistValue::asDict() const {
    return m_dict ? *m_dict : emptyDict();
}
const PlistValue::Array& PlistValue::asArray() const {
    return m_array ? *m_array : emptyArray();
}

PlistValue::Dict& PlistValue::dict() {
    // Asking for a dict turns a value of another type into an empty one and drops what it held;
    // array() does the same. The const getters asDict and asArray leave the value alone.
    if (m_type != Type::Dict) *this = PlistValue(Dict());
    return *m_dict;
}

PlistValue::Array& PlistValue::array() {
    if (m_type != Type::Array) *this = PlistValue(Array());
    return *m_array;
}

// The null pointer lets a caller tell an absent key from a member that is itself null; operator[]
// gives a null value for both.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (!m_dict) return nullptr;
    auto found = m_dict->find(key);
    return found == m_dict->end() ? nullptr : &found->second;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* member = find(key);
    return member ? *member : nullValue();
}

const PlistValue& PlistValue::at(size_t index) const {
    if (!m_array || index >= m_array->size()) return nullValue();
    return (*m_array)[index];
}

// Counts direct members only; scalars, strings included, have size 0.
size_t PlistValue::size() const {
    if (m_dict) return m_dict->size();
    if (m_array) return m_array->size();
    return 0;
}

bool PlistValue::operator==(const PlistValue& other) const {
    // No conversion takes place: Integer 1 and Real 1.0 are unequal. A Real NaN is unequal even to
    // its own copy, and so is a tree that holds one.
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case Type::Null: return true;
        case Type::Dict: return *m_dict == *other.m_dict;
        case Type::Array: return *m_array == *other.m_array;
        case Type::String: return m_string == other.m_string;
        case Type::Integer: return m_integer == other.m_integer;
        case Type::Real: return m_real == other.m_real;
        case Type::Bool: return m_bool == other.m_bool;
    }
    return false;
}

}  // namespace engine
