#pragma once
// Reads the game's XML data tables. Most tables have one shape:
//
//   <Import>
//     <Row><Id>1</Id><Type>4</Type><Number>2</Number></Row>
//     ...
//   </Import>
//
// The root must be "Import" and each of its children a "Row". A record's fields are a Row's child
// elements, each holding its value as text, and each must carry exactly the next expected name; after
// the last field a new record may begin in the same Row. Any deviation fails the whole table.
//
// Two tables bend that shape, and read through the same walk so that they refuse what the others
// refuse: a table whose Rows hold something other than a run of fixed records walks each Row itself
// (readRows), and the language table keeps its values in attributes of named elements (readEntries).
//
// Comments are allowed between elements; a document with a DOCTYPE is refused, and nothing is fetched
// from the network. Every failure is one error line. Game thread only.
#include <functional>
#include <string>
#include <vector>

struct _xmlNode;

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

    // The children of one Row, in document order, comments and processing instructions passed over.
    // Valid only inside the handler it is given to.
    class Row {
    public:
        bool atEnd() const { return m_next == nullptr; }
        // True when the next child is an element named `name`.
        bool nextIs(const std::string& name) const;
        // The next child's text (empty when it has none); the child after it becomes the next.
        std::string take();
        // The problem to report when `name` belongs next and is not there.
        std::string misplaced(const std::string& name) const;

    private:
        friend class XmlTableReader;
        explicit Row(const _xmlNode* row);

        const _xmlNode* m_row;
        const _xmlNode* m_next;
    };
    // Reads one Row; false, with `problem` said, fails the whole table.
    using RowHandler = std::function<bool(Row& row, std::string& problem)>;

    // One element of a table whose values are its attributes.
    class Entry {
    public:
        // False, and `value` untouched, when the element has no such attribute.
        bool attribute(const char* name, std::string& value) const;
        int line() const;

    private:
        friend class XmlTableReader;
        explicit Entry(const _xmlNode* element) : m_element(element) {}

        const _xmlNode* m_element;
    };
    // Reads one entry; false, with `problem` said, fails the table at once.
    using EntryHandler = std::function<bool(const Entry& entry, std::string& problem)>;

    // Reads `fileName` whole through the engine's file utilities and hands each record to `onRecord`, in
    // document order. False (with one error line) when the file cannot be read or the table deviates;
    // records handed over before the failure are then the caller's to discard.
    static bool readFile(const std::string& fileName, const std::vector<std::string>& fieldNames,
                         const RecordHandler& onRecord);
    // The same over bytes already in memory; `name` only labels the error line.
    static bool readMemory(const std::string& data, const std::string& name,
                           const std::vector<std::string>& fieldNames, const RecordHandler& onRecord);
    // The same document and Row checks, each Row handed to `onRow` to walk as its table's layout says.
    static bool readRows(const std::string& data, const std::string& name, const RowHandler& onRow);
    // A document whose root is `rootName`: each child element named `entryName` goes to `onEntry`, in
    // document order; other children are passed over. What the handler kept before a failure stays the
    // caller's.
    static bool readEntries(const std::string& data, const std::string& name, const char* rootName,
                            const char* entryName, const EntryHandler& onEntry);
};
