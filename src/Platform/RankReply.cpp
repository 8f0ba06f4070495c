/*
 * Cuts a reply into fields at each '+' or '@' and copies nine of them, by fixed position, into a
 * RankReply.
 */
#include "Platform/RankReply.h"

#include <cstdlib>

std::vector<std::string> RankReply::splitFields(const char* data, std::size_t size) {
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = data[i];
        // Two separators in a row give an empty field, so "7+@" yields "7" and "". An empty number
        // field later reads as 0.
        if (byte == '+' || byte == '@') {
            fields.push_back(field);
            field.clear();
        } else {
            field += byte;
        }
    }
    return fields;
}

bool RankReply::parse(const char* data, std::size_t size, RankReply& out) {
    std::vector<std::string> fields = splitFields(data, size);
    // This check comes before any write to out, and it keeps the fixed indices below, up to 12,
    // inside the vector.
    if (fields.size() != kFieldCount) return false;
    // c_str(): a field with a NUL byte reads up to it, as atoi on the bytes would.
    out.frontUserRank = std::atoi(fields[0].c_str());
    out.frontTopScore = std::atoi(fields[1].c_str());
    out.myselfRank = std::atoi(fields[4].c_str());
    out.laterUserRank = std::atoi(fields[8].c_str());
    out.laterTopScore = std::atoi(fields[9].c_str());
    out.postTime = std::atoi(fields[12].c_str());
    out.frontUserName = fields[2];
    out.myselfName = fields[5];
    out.laterUserName = fields[10];
    return true;
}
