/*
 * Finds an error's run-time type by rethrowing it, and builds the report text from that type's
 * readable name.
 */
#include "shell/analytics/scrubbed_description.h"

#include "shell/analytics/coded_error.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString demangled(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free; when it fails, the mangled name is
    // used.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
}

} // namespace

QString scrubbedDescription(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("(no error)");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        QString text = demangled(typeid(e));
        // CodedError does not derive from std::exception, so this cross-cast finds errors that
        // inherit from both.
        if (const auto *coded = dynamic_cast<const CodedError *>(&e))
            text += QStringLiteral("(") + coded->errorCode() + QStringLiteral(")");
        return text;
    } catch (...) {
        // Reached for thrown values outside std::exception, such as an int, whose type the C++ ABI
        // still knows.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type != nullptr ? demangled(*type) : QStringLiteral("(unknown error)");
    }
}
