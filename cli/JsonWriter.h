#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A small JSON writer for the batch tool's --json output: UTF-8 text, two-space indentation, one
// document per writer. Values go where the structure expects them: after Key inside an object, or
// anywhere in an array. Strings are escaped as JSON requires; bytes that are not UTF-8 become U+FFFD.
class CJsonWriter {
public:
    explicit CJsonWriter(std::ostream& out) : m_Out(out) {}
    CJsonWriter(const CJsonWriter&) = delete;
    CJsonWriter& operator=(const CJsonWriter&) = delete;

    CJsonWriter& BeginObject();
    CJsonWriter& EndObject();
    CJsonWriter& BeginArray();
    CJsonWriter& EndArray();
    CJsonWriter& Key(std::string_view utf8);

    CJsonWriter& String(std::string_view utf8);
    // The shortest text that reads back to exactly `value`; null when it is not finite (JSON has no
    // infinity or NaN).
    CJsonWriter& Number(double value);
    CJsonWriter& Integer(long long value);
    // A model value: its exact value as a number, or with `hex` its C99 hexadecimal text as a string
    // ("0x1.8p-1", the form the text output's --hex prints).
    CJsonWriter& Float(float value, bool hex);
    CJsonWriter& Bool(bool value);
    CJsonWriter& Null();

    // Ends the document with a line break.
    void Finish();

private:
    void BeforeValue();
    void Close(char bracket);
    void Indent();

    std::ostream& m_Out;
    struct CLevel {
        bool m_bEmpty = true;
    };
    std::vector<CLevel> m_Levels;
    bool m_bAfterKey = false;
};

// `utf8` as a JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

// The C99 hexadecimal text of `value` as printf's "%a" writes it ("0x1.8p-1", "-0x1p+0", "0x0p+0").
std::string HexText(double value);
