/*
 * Checks the exception classes by throwing them and looking at which handlers catch them. A table
 * pairs each throw with the families it must belong to and the text it must carry, and one loop
 * runs every row through nested handlers. Further tests cover the error number, the call stack and
 * the lifetime of the text behind what(), using objects that are built but not thrown.
 */
#include "core/AssertionException.h"
#include "core/NilObjectException.h"
#include "core/NotImplementedError.h"
#include "core/OutOfBoundsException.h"
#include "core/PostconditionException.h"
#include "core/PreconditionException.h"
#include "core/RuntimeException.h"
#include "core/TypeError.h"
#include "core/ValueError.h"
#include "core/ZanException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// How each class is caught: by its own kind, as a ZanException, as an AssertionException, and
// always as a RuntimeException and a std::exception.
struct ExceptionCase
{
    const char* className;
    // A function and not a stored exception, since keeping derived objects by a base class value
    // would slice them.
    std::function<void()> raise;
    bool isZan;
    bool isAssertion;
    // UTF-8 text, compared with both message() and what(); empty for classes thrown without an
    // argument.
    const char* message;
};

// No row sets both flags. The last three set neither: they are reached only through
// RuntimeException.
const ExceptionCase kCases[] = {
    {"ZanException", [] { throw ZanException(QStringLiteral("Undefined file")); }, true, false,
     "Undefined file"},
    {"ZanException", [] { throw ZanException(QStringLiteral("File /tmp/a.verdoc does not exist")); }, true,
     false, "File /tmp/a.verdoc does not exist"},
    {"ZanException", [] { throw ZanException(QStringLiteral("IO Error: disk full")); }, true, false,
     "IO Error: disk full"},
    {"ZanException", [] { throw ZanException(QStringLiteral("Could not open the file")); }, true, false,
     "Could not open the file"},
    {"ZanException", [] { throw ZanException(QStringLiteral("Saving /tmp/a returned error code 3")); }, true,
     false, "Saving /tmp/a returned error code 3"},
    {"TypeError", [] { throw TypeError(QStringLiteral("unknown file type")); }, true, false,
     "unknown file type"},
    {"NotImplementedError", [] { throw NotImplementedError(); }, true, false, ""},
    {"ValueError", [] { throw ValueError(); }, true, false, ""},
    {"AssertionException", [] { throw AssertionException(); }, false, true, ""},
    {"PreconditionException", [] { throw PreconditionException(); }, false, true, ""},
    {"PostconditionException", [] { throw PostconditionException(); }, false, true, ""},
    {"NilObjectException", [] { throw NilObjectException(QStringLiteral("Sender cannot be nil.")); }, false,
     false, "Sender cannot be nil."},
    {"OutOfBoundsException", [] { throw OutOfBoundsException(); }, false, false, ""},
    {"RuntimeException", [] { throw RuntimeException(QStringLiteral("Assertion error: x")); }, false, false,
     "Assertion error: x"},
};

} // namespace

TEST(Exceptions, EachClassHasItsMessageNumberZeroAndItsFamily)
{
    for (const ExceptionCase& c : kCases) {
        SCOPED_TRACE(c.className);
        // Several rows share the class name ZanException, so the message is needed to tell which
        // one failed.
        SCOPED_TRACE(c.message);
        bool caughtAsZan = false;
        bool caughtAsAssertion = false;
        try {
            // The inner block only notes the family and rethrows with a bare `throw`, which keeps
            // the dynamic type for the className() check outside. An exception of neither family
            // passes straight to the outer handler.
            try {
                c.raise();
            } catch (const ZanException& e) {
                caughtAsZan = true;
                throw;
            } catch (const AssertionException& e) {
                caughtAsAssertion = true;
                throw;
            }
            FAIL() << "nothing was thrown";
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.className(), QString::fromLatin1(c.className));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.errorNumber(), 0);
            // Reads through the standard base to prove that what() is overridden and not merely
            // hidden.
            const std::exception& plain = e;
            EXPECT_STREQ(plain.what(), c.message);
        }
        EXPECT_EQ(caughtAsZan, c.isZan);
        EXPECT_EQ(caughtAsAssertion, c.isAssertion);
    }
}

TEST(Exceptions, ValueErrorIsCaughtByAZanExceptionHandler)
{
    EXPECT_THROW(throw ValueError(), ZanException);
}

TEST(Exceptions, PreconditionIsAnAssertionButNotAZanException)
{
    // Were the inner handler to match, the outer one would never run and its check would be
    // skipped, so the flag is what decides the test.
    bool reachedZanHandler = false;
    try {
        try {
            throw PreconditionException();
        } catch (const ZanException&) {
            reachedZanHandler = true;
        }
    } catch (const AssertionException& e) {
        EXPECT_TRUE(e.message().isEmpty());
    }
    EXPECT_FALSE(reachedZanHandler);
}

TEST(Exceptions, ErrorNumberAndStackAreKept)
{
    const ZanException numbered(QStringLiteral("with number"), 42);
    EXPECT_EQ(numbered.errorNumber(), 42);
    EXPECT_EQ(numbered.message(), QStringLiteral("with number"));
    // The object is never thrown, so the stack must have been taken at construction.
    EXPECT_FALSE(numbered.stack().isEmpty());
    EXPECT_EQ(numbered.callStack(), numbered.stack());

    // A copy (as made when an exception is rethrown by value) keeps the text behind what().
    std::unique_ptr<ZanException> copy;
    {
        // The original dies at the closing brace. A copy that pointed into its text would leave
        // what() dangling.
        const ZanException original(QStringLiteral("Gr\u00fc\u00dfe \U0001F600"));
        copy = std::make_unique<ZanException>(original);
    }
    // The literal is split before "e" because that letter is a hex digit and would be read as part
    // of the \x9f escape.
    EXPECT_STREQ(copy->what(), "Gr\xc3\xbc\xc3\x9f"
                               "e \xf0\x9f\x98\x80");
}
