# The ΔΕΕ reader: its text rules on plain text, and whole reads of generated cards.
rurez_add_gtest(test_orvik_reader
    ${CMAKE_CURRENT_LIST_DIR}/test_orvik_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_orvik_reader_pdf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/card_generator.cpp)
target_link_libraries(test_orvik_reader PRIVATE rurez_mupdf ICU::uc ICU::i18n)
