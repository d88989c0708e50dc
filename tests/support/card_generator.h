// Synthetic ΔΕΕ cards for the tests: small PDFs written with MuPDF whose text
// layer holds given lines in a given content order.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rurez::testing {

struct CardPdfOptions {
    // MuPDF writer options, e.g. "encrypt=aes-256,user-password=x".
    std::string writer_options;
    // Draw the lines bottom-up, so that visual order and content order differ.
    bool bottom_up = false;
};

// One page per inner list; each line is one text object, drawn in list
// order. A tab splits a line into two text objects on the same baseline,
// far apart (label at the left, value in a column to the right).
void write_card_pdf(const std::filesystem::path &path,
                    const std::vector<std::vector<std::string>> &pages,
                    const CardPdfOptions &options = {});

// The text lines of a complete card: two protocols (B and A2), every field.
std::vector<std::string> sample_card_lines();

// The record that sample_card_lines() must give, as to_dict() writes it.
nlohmann::ordered_json sample_card_dict(const std::string &source_pdf);

// A page that carries only an image, like a scanned card.
void write_image_only_pdf(const std::filesystem::path &path);

// A well-formed PDF whose page tree is empty.
void write_pageless_pdf(const std::filesystem::path &path);

// Hand-written PDFs, for files no writer would make. `objects` are the bodies
// of objects 1, 2, ... in order, object 1 being the catalogue; the result is
// the whole file with its cross-reference table.
std::string raw_pdf(const std::vector<std::string> &objects);

// A stream object's body: `entries` go into its dictionary after /Length.
// With `deflate` the data is compressed and marked /FlateDecode, so that a
// few kilobytes on disk can stand for megabytes of content.
std::string raw_stream(std::string_view entries, std::string_view data, bool deflate = false);

// One A4 page whose content is `content`. Its resources: /F, Helvetica; /X, a
// form whose content is `form`; /T, a Type 3 font whose one glyph, "a", has
// `type3_glyph` as its content. Every stream is deflated.
std::string raw_page_pdf(std::string_view content, std::string_view form = {},
                         std::string_view type3_glyph = {});

} // namespace rurez::testing
