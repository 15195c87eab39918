/*
 * Translates statements written in the program's dialect into SQLite text in three passes.
 * tokenize splits the text into typed tokens that join back to exactly the input. Rewriter walks
 * those tokens, tracking parenthesis nesting and the current clause: it turns double-quoted values
 * into single-quoted literals, turns file-name tables into plain names, and splits the text at
 * top-level semicolons. splitAlterAdd then breaks a multi-column ALTER TABLE … ADD into one
 * statement per column. WithoutFinalOrder reuses the tokenizer to cut a trailing top-level ORDER
 * BY, and any text nothing touches keeps its spacing and comments.
 */
#include "platform/db/SqlDialect.h"

#include <algorithm>

#include <QList>
#include <QSet>

namespace db {
namespace {

// Punct also covers any single unrecognised character, and the whole rest of the text after an
// unclosed quote.
enum class Kind { Space, Comment, Literal, Quoted, Param, Number, Word, Punct };

struct Token {
    Kind kind;
    QString text;
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
// A '$' may continue a word but never start one.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Index just past a quoted run that starts at `from` with `quote` (a doubled quote stays inside);
// -1 when the run is never closed.
qsizetype quotedEnd(const QString& s, qsizetype from, QChar quote)
{
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        if (s[i] != quote)
            continue;
        // A doubled quote is passed over as one escaped character: for 'a''b' the scan skips the
        // inner pair and returns the index just past the last quote.
        if (i + 1 < s.size() && s[i + 1] == quote)
            ++i;
        else
            return i + 1;
    }
    return -1;
}

// Every iteration advances at least one character, and every character lands in exactly one token.
// Concatenating the token texts therefore gives the input back unchanged.
QList<Token> tokenize(const QString& s)
{
    static const QStringList twoCharOps{">=", "<=", "<>", "!=", "||", "=="};
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        qsizetype end = i + 1;
        Kind kind = Kind::Punct;
        if (c.isSpace()) {
            kind = Kind::Space;
            while (end < s.size() && s[end].isSpace())
                ++end;
        } else if (c == u'-' && next == u'-') {
            kind = Kind::Comment;
            // A line comment stops before its newline, which then starts the following space
            // token.
            end = s.indexOf(u'\n', i);
            end = end < 0 ? s.size() : end;
        } else if (c == u'/' && next == u'*') {
            kind = Kind::Comment;
            end = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            end = end < 0 ? s.size() : end + 2;
        } else if (c == u'\'' || c == u'"') {
            // An unclosed quote passes through untouched, for the engine to report.
            end = quotedEnd(s, i, c);
            kind = end < 0 ? Kind::Punct : c == u'"' ? Kind::Quoted : Kind::Literal;
            end = end < 0 ? s.size() : end;
        } else if (c == u':' && isWordChar(next)) {
            kind = Kind::Param;
            end = i + 2;
            while (end < s.size() && isWordChar(s[end]))
                ++end;
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            kind = Kind::Number;
            // Digits and dots are taken together, so ".5" is a number and so is "1.2.3".
            while (end < s.size() && (s[end].isDigit() || s[end] == u'.'))
                ++end;
            if (end < s.size() && (s[end] == u'e' || s[end] == u'E')) {
                qsizetype e = end + 1;
                if (e < s.size() && (s[e] == u'+' || s[e] == u'-'))
                    ++e;
                // An exponent is taken only when digits follow. "2e5" is one number, while in
                // "2ex" the number stops at "2" and "ex" becomes a word.
                if (e < s.size() && s[e].isDigit()) {
                    end = e;
                    while (end < s.size() && s[end].isDigit())
                        ++end;
                }
            }
        } else if (isWordStart(c)) {
            kind = Kind::Word;
            while (end < s.size() && isWordChar(s[end]))
                ++end;
        } else if (twoCharOps.contains(s.mid(i, 2))) {
            // These pairs stay one token, so a comparison such as "<>" is never seen as two
            // punctuation marks.
            end = i + 2;
        }
        tokens.append({kind, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

// Drops the enclosing quotes and undoes doubling of that same quote character: "a""b" gives a"b.
// It is only called on closed quoted or literal tokens, which are at least two characters long.
QString unquoted(const QString& quoted)
{
    const QChar q = quoted[0];
    return quoted.mid(1, quoted.size() - 2).replace(QString(2, q), QString(q));
}

// Wraps a value as a SQLite string literal, doubling any single quote inside: it's becomes
// 'it''s'.
QString sqlLiteral(const QString& value) { return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\''; }

bool isPlainIdentifier(const QString& s)
{
    if (s.isEmpty() || !isWordStart(s[0]))
        return false;
    return std::all_of(s.begin(), s.end(), isWordChar);
}

// A table named by its file: the name without any folder and without the ".db" extension.
QString tableFromFileName(const QString& fileName)
{
    QString name = fileName.mid(qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1);
    if (name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        name.chop(3);
    // Example: "C:\data\Gomast.DB" gives Gomast. A name such as "my file" is not a plain
    // identifier, so it comes back double-quoted, with any inner double quotes doubled.
    return isPlainIdentifier(name) ? name : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Words after which a double-quoted text is a value, never an implicit column alias.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words{
        "SELECT", "DISTINCT", "ALL", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "JOIN", "INNER", "LEFT",
        "RIGHT", "OUTER", "CROSS", "AS", "BY", "GROUP", "ORDER", "HAVING", "UNION", "LIKE", "IN", "IS",
        "BETWEEN", "SET", "VALUES", "INTO", "UPDATE", "DELETE", "INSERT", "CASE", "WHEN", "THEN", "ELSE",
        "ESCAPE"};
    return words;
}

// Select and From decide whether a quoted text after a value is an alias. List marks an ORDER BY
// or GROUP BY list.
enum class Clause { Other, Select, From, Where, List };

// A single pass over the tokens. clauses_ is a stack with one entry per open parenthesis, so a
// subquery's clauses do not change the clause of the query around it.
class Rewriter {
public:
    explicit Rewriter(QList<Token> tokens) : tokens_(std::move(tokens)) {}

    // The rewritten statements, still as tokens, split where a ";" ends one.
    QList<QList<Token>> run()
    {
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            Token t = tokens_[i];
            if (t.kind == Kind::Space || t.kind == Kind::Comment) {
                current_.append(t);
                continue;
            }
            // expectTable_ applies only to the next significant token and is cleared whatever that
            // token turns out to be.
            const bool tablePosition = expectTable_;
            expectTable_ = false;
            const QString upper = t.kind == Kind::Word ? t.text.toUpper() : QString();
            if (tablePosition && (t.kind == Kind::Quoted || t.kind == Kind::Literal)) {
                // A quoted file name where a table is expected, as in FROM "Gomast.db", becomes
                // the bare word Gomast.
                t = {Kind::Word, tableFromFileName(unquoted(t.text))};
            } else if (tablePosition && t.kind == Kind::Word && isDbExtensionAt(i + 1)) {
                // For Gomast.db, written as word, dot and word, the dot and the extension tokens
                // are skipped and only Gomast is kept.
                i += 2;
            } else if (t.kind == Kind::Quoted) {
                t = quotedInPlace(i);
            } else if (t.kind == Kind::Word) {
                followWord(upper);
            } else if (t.kind == Kind::Punct) {
                if (followPunct(t.text))
                    continue;
            }
            current_.append(t);
            // Only kept significant tokens become previous_, so blanks and comments never decide
            // how the next quoted text is read.
            previous_ = t;
            previousUpper_ = upper;
        }
        // The text after the last top-level ';' is always added, even when it is empty.
        // ToSqliteStatements drops statements that have no significant token.
        statements_.append(current_);
        return statements_;
    }

private:
    Clause& clause() { return clauses_.last(); }

    bool isDbExtensionAt(qsizetype i) const
    {
        return i + 1 < tokens_.size() && tokens_[i].kind == Kind::Punct && tokens_[i].text == u'.' &&
               tokens_[i + 1].kind == Kind::Word && tokens_[i + 1].text.compare(u"db", Qt::CaseInsensitive) == 0;
    }

    bool nextIsDot(qsizetype i) const
    {
        return i + 1 < tokens_.size() && tokens_[i + 1].kind == Kind::Punct && tokens_[i + 1].text == u'.';
    }

    // A double-quoted text is a name where only a name can stand, and a string everywhere else.
    Token quotedInPlace(qsizetype i)
    {
        const Token& t = tokens_[i];
        // A quoted text followed by a dot qualifies a column, as in "Gomast.db".Code, so it is
        // read as a table name.
        if (nextIsDot(i))
            return {Kind::Word, tableFromFileName(unquoted(t.text))};
        // The previous token ends a value when it is a non-reserved word (a column, for instance),
        // a literal, a number or ')'. In a SELECT list or FROM clause a quoted text there is an
        // alias: SELECT Name "Title" keeps "Title", while WHERE Name = "abc" becomes 'abc'.
        const bool afterValue = previous_.kind == Kind::Word ? !reservedWords().contains(previousUpper_)
                                                             : previous_.kind == Kind::Quoted ||
                                                                   previous_.kind == Kind::Literal ||
                                                                   previous_.kind == Kind::Number ||
                                                                   previous_.text == u')';
        // A quoted text is also a name right after AS, after a dot, and as an item of an ORDER BY
        // or GROUP BY list.
        const bool isName = previousUpper_ == u"AS" || previous_.text == u'.' ||
                            ((clause() == Clause::Select || clause() == Clause::From) && afterValue) ||
                            (clause() == Clause::List && (previousUpper_ == u"BY" || previous_.text == u','));
        if (isName)
            return {Kind::Quoted, t.text};
        return {Kind::Literal, sqlLiteral(unquoted(t.text))};
    }

    void followWord(const QString& upper)
    {
        if (upper == u"SELECT")
            clause() = Clause::Select;
        else if (upper == u"FROM" || upper == u"JOIN")
            clause() = Clause::From;
        else if (upper == u"WHERE" || upper == u"ON" || upper == u"HAVING")
            clause() = Clause::Where;
        else if (upper == u"BY" && (previousUpper_ == u"ORDER" || previousUpper_ == u"GROUP"))
            clause() = Clause::List;
        else if (upper == u"SET" || upper == u"UNION" || upper == u"VALUES")
            clause() = Clause::Other;
        // After these words the next significant token names a table; TABLE covers forms such as
        // ALTER TABLE.
        expectTable_ = upper == u"FROM" || upper == u"JOIN" || upper == u"UPDATE" || upper == u"INTO" ||
                       upper == u"TABLE";
    }

    // Returns true when the token ended a statement and must not be kept.
    bool followPunct(const QString& text)
    {
        if (text == u'(') {
            clauses_.append(Clause::Other);
        } else if (text == u')') {
            // An unmatched ')' never removes the outermost level, so clause() always has an entry
            // to return.
            if (clauses_.size() > 1)
                clauses_.removeLast();
        } else if (text == u',') {
            // In a FROM list, a comma introduces another table name.
            expectTable_ = clause() == Clause::From;
        } else if (text == u';' && clauses_.size() == 1) {
            statements_.append(current_);
            current_.clear();
            clause() = Clause::Other;
            // Resetting previous_ stops the first quoted text of the next statement from being
            // judged against the end of the last one.
            previous_ = {Kind::Space, {}};
            previousUpper_.clear();
            return true;
        }
        return false;
    }

    QList<Token> tokens_;
    QList<Token> current_;
    QList<QList<Token>> statements_;
    QList<Clause> clauses_{Clause::Other};
    Token previous_{Kind::Space, {}};
    QString previousUpper_;
    bool expectTable_ = false;
};

QString joined(const QList<Token>& tokens)
{
    QString s;
    for (const Token& t : tokens)
        s += t.text;
    return s.trimmed();
}

// The engine layer's column type for a type name that the program's statements use.
QString sqliteType(const QString& typeName)
{
    static const QSet<QString> text{"CHAR", "VARCHAR", "CHARACTER", "ALPHA", "MEMO", "DATE", "TIME", "TIMESTAMP"};
    static const QSet<QString> real{"NUMERIC", "DECIMAL", "MONEY", "FLOAT"};
    static const QSet<QString> integer{"INTEGER", "SMALLINT"};
    static const QSet<QString> blob{"BLOB"};
    const QString upper = typeName.toUpper();
    if (upper == u"BOOLEAN")
        return upper;
    if (text.contains(upper))
        return QStringLiteral("TEXT");
    if (real.contains(upper))
        return QStringLiteral("REAL");
    if (integer.contains(upper))
        return QStringLiteral("INTEGER");
    if (blob.contains(upper))
        return QStringLiteral("BLOB");
    return {};
}

QList<Token> significant(const QList<Token>& tokens)
{
    QList<Token> out;
    for (const Token& t : tokens)
        if (t.kind != Kind::Space && t.kind != Kind::Comment)
            out.append(t);
    return out;
}

bool isWord(const Token& t, const char16_t* word)
{
    return t.kind == Kind::Word && t.text.compare(QStringView(word), Qt::CaseInsensitive) == 0;
}

// The index of the first token at or after `from` that is neither blank nor comment.
qsizetype nextSignificant(const QList<Token>& tokens, qsizetype from)
{
    while (from < tokens.size() && (tokens[from].kind == Kind::Space || tokens[from].kind == Kind::Comment))
        ++from;
    return from;
}

// One column definition of an ADD clause: the name, its type mapped, whatever follows kept.
QString columnDefinition(const QList<Token>& part)
{
    // Example: the part " Name CHAR (20) NOT NULL" gives "Name TEXT(20) NOT NULL". The part " Amt
    // NUMERIC(10,2)" gives "Amt REAL", because only a text column keeps its width.
    qsizetype name = nextSignificant(part, 0);
    if (name < part.size() && isWord(part[name], u"COLUMN"))
        name = nextSignificant(part, name + 1);
    const qsizetype typeAt = nextSignificant(part, name + 1);
    // A name with no type after it is kept exactly as written.
    if (typeAt >= part.size())
        return joined(part.mid(name));
    const QString type = sqliteType(part[typeAt].text);
    if (type.isEmpty())
        return joined(part.mid(name));
    qsizetype rest = typeAt + 1;
    QString width;
    const qsizetype open = nextSignificant(part, rest);
    if (open < part.size() && part[open].text == u'(') {
        rest = open;
        // The width runs up to the first ')'. When there is none, rest stops at the end of the
        // part.
        while (rest < part.size() && part[rest].text != u')')
            ++rest;
        rest = qMin(rest + 1, part.size());
        // A text column keeps its width: the engine layer reads it back as the field's size.
        if (type == u"TEXT")
            width = joined(part.mid(open, rest - open)).remove(u' ');
    }
    const QString tail = joined(part.mid(rest));
    return part[name].text + u' ' + type + width + (tail.isEmpty() ? QString() : u' ' + tail);
}

// "ALTER TABLE t ADD a type, ADD b type" as one statement per column; anything else unchanged.
QStringList splitAlterAdd(const QList<Token>& tokens)
{
    const QList<Token> sig = significant(tokens);
    // sig[2] is the table name, which the rewriter has already turned into a plain name because
    // TABLE precedes it.
    if (sig.size() < 5 || !isWord(sig[0], u"ALTER") || !isWord(sig[1], u"TABLE") || !isWord(sig[3], u"ADD"))
        return {joined(tokens)};
    // Example: "ALTER TABLE T ADD a CHAR(5), ADD b INTEGER" becomes "ALTER TABLE T ADD COLUMN a
    // TEXT(5)" and "ALTER TABLE T ADD COLUMN b INTEGER".
    const QString prefix = QStringLiteral("ALTER TABLE ") + sig[2].text + QStringLiteral(" ADD COLUMN ");
    qsizetype i = nextSignificant(tokens, 0);
    for (int skip = 0; skip < 3; ++skip) // ALTER, TABLE and the table's name
        i = nextSignificant(tokens, i + 1);
    QStringList statements;
    QList<Token> part;
    int depth = 0;
    for (++i; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Depth keeps a comma inside a width such as NUMERIC(10,2) from being taken as a
        // separator.
        depth += t.text == u'(' ? 1 : t.text == u')' ? -1 : 0;
        const qsizetype after = nextSignificant(tokens, i + 1);
        // Only a top-level comma followed by ADD separates columns. Setting i to that ADD makes
        // the next part start after it.
        if (depth == 0 && t.text == u',' && after < tokens.size() && isWord(tokens[after], u"ADD")) {
            statements.append(prefix + columnDefinition(part));
            part.clear();
            i = after;
            continue;
        }
        part.append(t);
    }
    statements.append(prefix + columnDefinition(part));
    return statements;
}

}

QStringList ToSqliteStatements(const QString& statement)
{
    QStringList out;
    // Each statement the rewriter splits off that holds any significant token is added in order. A
    // multi-column ALTER contributes several entries.
    for (const QList<Token>& tokens : Rewriter(tokenize(statement)).run())
        if (!significant(tokens).isEmpty())
            out += splitAlterAdd(tokens);
    return out;
}

QString ToSqlite(const QString& statement)
{
    return ToSqliteStatements(statement).join(QStringLiteral(";\n"));
}

// Example: "SELECT a FROM t ORDER BY a" gives "SELECT a FROM t". An ORDER BY inside parentheses is
// ignored, and the last top-level one is the one cut.
QString WithoutFinalOrder(const QString& statement)
{
    const QList<Token> tokens = tokenize(statement);
    int depth = 0;
    qsizetype orderAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Punct) {
            depth += t.text == u"(" ? 1 : t.text == u")" ? -1 : 0;
            // Any ';' outside a string, even inside parentheses, returns the statement unchanged.
            if (t.text == u";")
                return statement;
        } else if (depth == 0 && isWord(t, u"ORDER")) {
            const qsizetype by = nextSignificant(tokens, i + 1);
            if (by < tokens.size() && isWord(tokens[by], u"BY"))
                orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && (isWord(t, u"LIMIT") || isWord(t, u"OFFSET"))) {
            return statement;
        }
    }
    // Everything from ORDER onward is dropped, and the remaining text is trimmed.
    return orderAt < 0 ? statement : joined(tokens.first(orderAt));
}

}
