# The ΔΕΕ reader: the text stage (rules of the card) and the PDF stage (MuPDF).
target_sources(rurez_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/orvik_reader_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/orvik_reader_pdf.cpp
)
