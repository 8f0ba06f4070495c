#pragma once
// One value of a property list: a dict, an array, a string, a 64-bit integer, a real or a boolean, or
// null (a value that was never set). Copies are deep.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool };
    // Keys come out sorted, so a written list is the same bytes whatever the insertion order.
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    PlistValue(const char* text) : m_type(Type::String), m_string(text ? text : "") {}
    PlistValue(std::string text) : m_type(Type::String), m_string(std::move(text)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    PlistValue(T number) : m_type(Type::Integer), m_integer(static_cast<int64_t>(number)) {}
    PlistValue(double number) : m_type(Type::Real), m_real(number) {}
    PlistValue(bool flag) : m_type(Type::Bool), m_bool(flag) {}
    PlistValue(Dict dict);
    PlistValue(Array array);
    PlistValue(const PlistValue& other);
    // The moved-from value is left null.
    PlistValue(PlistValue&& other) noexcept;
    PlistValue& operator=(const PlistValue& other);
    PlistValue& operator=(PlistValue&& other) noexcept;
    ~PlistValue();

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isReal() const { return m_type == Type::Real; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return isInteger() || isReal(); }

    // Loose readings for callers that take a default for missing or mistyped data: a string reads
    // as a number through its leading digits (as atoi would), a number as its decimal text.
    std::string asString() const;
    int64_t asInteger() const;
    double asReal() const;
    bool asBool() const;

    // The container itself; an empty one for any other type.
    const Dict& asDict() const;
    const Array& asArray() const;
    // Turns this value into an (empty) container of that type first when it is not one.
    Dict& dict();
    Array& array();

    // Dict member, or null when this is no dict or has no such key.
    const PlistValue* find(const std::string& key) const;
    // Dict member, or a null value.
    const PlistValue& operator[](const std::string& key) const;
    // Array element, or a null value.
    const PlistValue& at(size_t index) const;
    // Number of dict members or array elements; 0 for the other types.
    size_t size() const;

    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

private:
    Type m_type = Type::Null;
    std::string m_string;
    int64_t m_integer = 0;
    double m_real = 0;
    bool m_bool = false;
    // Held by pointer: a map of an incomplete type is not allowed by the standard library.
    std::unique_ptr<Dict> m_dict;
    std::unique_ptr<Array> m_array;
};

}  // namespace engine
