// The save dialogs' rule for names typed without an extension.
#include "storage.h"
#include "user_port.h"

#include <gtest/gtest.h>

using namespace rurez;

// A name that already has an extension is kept, even one foreign to the chosen type, and letter
// case does not matter. Dots in a folder name or at the start of the file name do not count as an
// extension.
TEST(SaveDialogs, OnlyANameWithoutExtensionGetsTheDefaultSuffix) {
    const FileType project{"Έργο ΔΕΕ", {"*.orvik.json"}, ".orvik.json"};
    const FileType any{"Όλα", {"*"}, ".orvik.json"};
    const FileType bare{"Χωρίς", {"*.json"}, ""};
    const FileType pdf{"PDF", {"*.pdf"}, ".pdf"};
    struct Case {
        // The rows refer to the FileType locals above, so those must be declared first and outlive
        // the table.
        const FileType &type;
        std::string chosen, result;
    } cases[] = {
        {project, "/a/Πάπας", "/a/Πάπας.orvik.json"},
        {project, "/a/Πάπας.orvik.json", "/a/Πάπας.orvik.json"},
        {project, "/a/Πάπας.ORVIK.JSON", "/a/Πάπας.ORVIK.JSON"},
        {project, "/a/Πάπας.json", "/a/Πάπας.json"},
        {project, "/a.d/Πάπας", "/a.d/Πάπας.orvik.json"},
        {project, "/a/.Πάπας", "/a/.Πάπας.orvik.json"},
        {pdf, "/a/όνομα.txt", "/a/όνομα.txt"},
        {pdf, "/a/όνομα", "/a/όνομα.pdf"},
        {any, "/a/x", "/a/x"},
        {bare, "/a/x", "/a/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(with_default_suffix(path_from_utf8(c.chosen), c.type), path_from_utf8(c.result))
            << c.chosen;
}
