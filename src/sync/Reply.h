#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace orvex::sync {

// A reply that cannot be read the way the agent needs: a missing field, a field of the wrong kind, an
// integer that is no decimal 32-bit integer, a clock text that is no time of day.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The top-level fields of a server reply. Each keeps its JSON kind and its text: a string's value, a
// number's literal text, "true" or "false", the empty text for null. A body that is empty, not JSON,
// or JSON but not an object has no fields.
class Reply {
public:
    enum class Kind { String, Number, Boolean, Null, Array, Object };
    struct Field {
        Kind kind = Kind::Null;
        std::string text;
    };

    static Reply parse(const QByteArray& body);

    const Field* find(const std::string& name) const;
    bool empty() const { return fields_.empty(); }

private:
    friend class ReplyBuilder;
    std::map<std::string, Field> fields_;
};

// The reading rules. A text read takes a string's value, a number's literal text, "true"/"false" for a
// boolean and the empty text for null. An integer read takes a number or a string whose text is a
// decimal 32-bit integer, and 1/0 for true/false. A missing field, an array or object, null in an
// integer read and text that is not such an integer throw ReplyError.
QString readText(const Reply& reply, const std::string& name);
std::int32_t readInteger(const Reply& reply, const std::string& name);

} // namespace orvex::sync
