#pragma once

#include <QString>

// The outcome of reading a project's text form: the first line that could
// not be taken and why.
class CProjectTextResult
{
public:
    enum class Fault {
        None,
        NotUnderstood, // neither a comment, a section nor "name = value"
        BadValue,      // a known field with a value it cannot hold
        Missing,       // a section or field that never came
        Repeated,      // a section or field given twice
        LineEnd,       // a command holding ";", which would end the panel's line
    };

    Fault m_fault = Fault::None;
    // 1-based; for a missing field the line of its section, for a missing
    // section the last line.
    int m_nLine = 0;
    // The field, section or line text concerned.
    QString m_strSubject;

    // What it says to a person: CProjectResultText.
    bool Succeeded() const;
};
