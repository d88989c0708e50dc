/*
 * Chooses a Greek phrase for a caught exception by testing its dynamic type. The tests run from
 * derived classes to their bases, and that order must be kept, since a base tested first would
 * hide the more precise text. Errors that carry a system code go through reason, and a type with
 * no branch gives its own message.
 */
#include "error_text.h"

#include "records.h"
#include "storage.h"

#include <filesystem>
#include <system_error>

namespace rurez {

namespace {

// Mapping the code to its default condition lets Windows and POSIX error numbers meet the same
// std::errc comparisons. A condition not listed is reported with the raw number of the original
// code.
std::string reason(const std::error_code &code) {
    const std::error_condition condition = code.default_error_condition();
    if (condition == std::errc::no_such_file_or_directory)
        return "το αρχείο ή ο φάκελος δεν υπάρχει";
    if (condition == std::errc::permission_denied ||
        condition == std::errc::operation_not_permitted)
        return "δεν επιτρέπεται η πρόσβαση";
    if (condition == std::errc::read_only_file_system)
        return "ο δίσκος επιτρέπει μόνο ανάγνωση";
    if (condition == std::errc::no_space_on_device)
        return "δεν υπάρχει ελεύθερος χώρος στον δίσκο";
    if (condition == std::errc::is_a_directory)
        return "στη θέση του αρχείου υπάρχει φάκελος";
    if (condition == std::errc::not_a_directory)
        return "μέρος της διαδρομής δεν είναι φάκελος";
    if (condition == std::errc::file_exists)
        return "υπάρχει ήδη αρχείο με αυτό το όνομα";
    if (condition == std::errc::filename_too_long)
        return "το όνομα του αρχείου είναι πολύ μεγάλο";
    if (condition == std::errc::too_many_symbolic_link_levels)
        return "η διαδρομή περιέχει κύκλο συνδέσμων";
    if (condition == std::errc::device_or_resource_busy || condition == std::errc::text_file_busy)
        return "το αρχείο χρησιμοποιείται από άλλο πρόγραμμα";
    if (condition == std::errc::io_error)
        return "σφάλμα ανάγνωσης ή εγγραφής στον δίσκο";
    return "σφάλμα συστήματος αρχείων (κωδικός " + std::to_string(code.value()) + ")";
}

} // namespace

std::string error_text(const std::exception &error) {
    if (const auto *fs_error = dynamic_cast<const std::filesystem::filesystem_error *>(&error)) {
        // This type also matches the filesystem_error cast, so it is picked out before a phrase is
        // built from the code; its own message is passed on as it stands.
        if (dynamic_cast<const FileMessageError *>(&error))
            return error.what();
        std::string text = reason(fs_error->code());
        if (!fs_error->path1().empty())
            text += ": " + path_to_utf8(fs_error->path1());
        return text;
    }
    // filesystem_error derives from system_error, so it has to be handled above, where its path
    // can still be added.
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return reason(system->code());
    // parse_error derives from Json::exception; tested after it, bad syntax would be reported as
    // an unexpected structure.
    if (dynamic_cast<const Json::parse_error *>(&error))
        return "το αρχείο δεν είναι έγκυρο JSON σε UTF-8 ή είναι υπερβολικά σύνθετο";
    if (dynamic_cast<const Json::exception *>(&error))
        return "το αρχείο δεν έχει την αναμενόμενη μορφή JSON";
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return "δεν υπάρχει αρκετή μνήμη";
    return error.what();
}

} // namespace rurez
