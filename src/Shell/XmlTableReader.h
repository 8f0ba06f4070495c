#pragma once
// Reads the game's XML data tables. Every table has the same shape:
//
//   <Import>
//     <Row><Id>1</Id><Type>4</Type><Number>2</Number></Row>
//     ...
//   </Import>
//
// The root must be "Import" and each of its children a "Row". A record's fields are a Row's child
// elements, each holding its value as text, and each must carry exactly the next expected name; after
// the last field a new record may begin in the same Row. Any deviation fails the whole table. Comments
// are allowed between elements; a document with a DOCTYPE is refused, and nothing is fetched from the
// network. Game thread only.
#include <functional>
#include <string>
#include <vector>

class XmlTableReader {
public:
    // The texts of one record, in field order.
    class Record {
    public:
        explicit Record(std::vector<std::string> texts) : m_texts(std::move(texts)) {}
        const std::string& text(std::size_t field) const { return m_texts.at(field); }
        // The C library's atoi of the text; `emptyValue` when the element has no text.
        int integer(std::size_t field, int emptyValue = 0) const;
        // The C library's decimal reading of the text; 0 when the element has no text.
        float decimal(std::size_t field) const;

    private:
        std::vector<std::string> m_texts;
    };
    using RecordHandler = std::function<void(const Record&)>;

    // Reads `fileName` whole through the engine's file utilities and hands each record to `onRecord`, in
    // document order. False (with one error line) when the file cannot be read or the table deviates;
    // records handed over before the failure are then the caller's to discard.
    static bool readFile(const std::string& fileName, const std::vector<std::string>& fieldNames,
                         const RecordHandler& onRecord);
    // The same over bytes already in memory; `name` only labels the error line.
    static bool readMemory(const std::string& data, const std::string& name,
                           const std::vector<std::string>& fieldNames, const RecordHandler& onRecord);
};
