/*
 * Writes bash and zsh completion scripts from the program's own flag table and the options table,
 * so every listed flag is offered under the names the parser reads. completedFlags merges both
 * tables into one list, leaving out Hidden flags and giving each option flag a value kind from its
 * form. bashScript turns each value-taking flag into a case arm keyed on the previous word and
 * fills two placeholders in a fixed template. zshScript writes one _arguments spec per flag. Words
 * reach both scripts unquoted, so they go through safeWords first; zsh help text goes through
 * zshText.
 */
#include "cli/Completion.h"

#include "cli/CliOptions.h"
#include "options/OptionFlags.h"
#include "options/PageSetup.h"

#include <QRegularExpression>

namespace folivo::cli {

namespace {

// One flag in the shape both script writers read; option flags have no short name, and only Words
// flags fill words.
struct CompletedFlag {
    QString longName; // without "--"
    QChar shortName;
    bool takesValue = false;
    QString valueName;
    QString help;
    FlagValue value = FlagValue::Free;
    QStringList words;
};

// The built-in paper names as one shell word each: the parser ignores spaces, dashes and
// '#' in a paper name, so "JIS B5" is offered as JIS-B5.
QStringList paperWords()
{
    QStringList words;
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        QString word = QString::fromLatin1(size.name);
        // '#' is dropped before spaces turn into dashes, so a name never yields a doubled or
        // trailing dash from that character.
        word.remove(QLatin1Char('#'));
        word.replace(QLatin1Char(' '), QLatin1Char('-'));
        words.append(word);
    }
    return words;
}

QList<CompletedFlag> completedFlags()
{
    // The program's own flags come first, in help order, then the options, so both scripts list
    // them in that order.
    QList<CompletedFlag> flags;
    for (const CliFlag& f : cliFlags()) {
        if (f.group != FlagGroup::Hidden)
            flags.append({f.longName, f.shortName, f.takesValue, f.valueName, f.description(),
                          f.value, f.words});
    }
    for (const FlagUse& use : optionFlags()) {
        // mid(2) drops the two leading characters of the option's name, so longName is stored
        // without "--" like the program's own flags.
        CompletedFlag c{
            use.name().mid(2), {}, use.takesValue(), use.valueName(), use.help(), {}, {}};
        // Word and WordOrNumber offer their listed words only (a number is still parsed, just not
        // offered); SecretFile completes any file; the other forms stay Free.
        switch (use.flag->form) {
        case FlagForm::Word:
        case FlagForm::WordOrNumber:
            c.value = FlagValue::Words;
            for (const FlagWord& word : use.flag->words)
                c.words.append(QString::fromLatin1(word.word.data(), qsizetype(word.word.size())));
            break;
        case FlagForm::SecretFile:
            c.value = FlagValue::File;
            break;
        case FlagForm::Deferred:
            // Of the deferred options only the paper preset gets words, the paper names; the rest
            // stay Free.
            if (use.option->name() == QLatin1String(keys::PresetIndex)) {
                c.value = FlagValue::Words;
                c.words = paperWords();
            }
            break;
        case FlagForm::Switch:
        case FlagForm::Number:
        case FlagForm::Text:
            break;
        }
        flags.append(c);
    }
    return flags;
}

// Words go into the scripts unquoted; every word of the tables is made of these characters,
// and one that is not is left out rather than let the shell read it as code.
QStringList safeWords(const QStringList& words)
{
    // Made once and kept; "A4" passes, while a word with a space, a quote or a '$' is dropped.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._+-]+$"));
    QStringList out;
    for (const QString& word : words) {
        if (safe.match(word).hasMatch())
            out.append(word);
    }
    return out;
}

QStringList namesOf(const CompletedFlag& f)
{
    QStringList names;
    // Short name first: short 'x' and long "xy" give {"-x", "--xy"}, joined by '|' into the case
    // pattern -x|--xy.
    if (!f.shortName.isNull())
        names.append(QStringLiteral("-") + f.shortName);
    names.append(QStringLiteral("--") + f.longName);
    return names;
}

QString bashScript()
{
    const QList<CompletedFlag> flags = completedFlags();
    QStringList allNames;
    QStringList shortNames;
    QString cases;
    QStringList freeValueNames;
    for (const CompletedFlag& f : flags) {
        allNames.append(QStringLiteral("--") + f.longName);
        if (!f.shortName.isNull())
            shortNames.append(QStringLiteral("-") + f.shortName);
        // A switch is offered only as a name; it gets no arm, since the word after it is a source
        // or another flag.
        if (!f.takesValue)
            continue;
        const QString pattern = namesOf(f).join(QLatin1Char('|'));
        switch (f.value) {
        case FlagValue::Words:
            // compgen -W filters the safe words by the prefix typed; return 0 stops the function
            // so no file or flag is added.
            cases += QStringLiteral("    %1)\n        COMPREPLY=($(compgen -W '%2' -- \"$cur\"))\n"
                                    "        return 0 ;;\n")
                         .arg(pattern, safeWords(f.words).join(QLatin1Char(' ')));
            break;
        case FlagValue::File:
            cases += QStringLiteral("    %1)\n        _folivo_cli_files\n        return 0 ;;\n")
                         .arg(pattern);
            break;
        case FlagValue::PdfFile:
            cases += QStringLiteral("    %1)\n        _folivo_cli_files pdf\n        return 0 ;;\n")
                         .arg(pattern);
            break;
        case FlagValue::Folder:
            cases +=
                QStringLiteral("    %1)\n        _folivo_cli_files folder\n        return 0 ;;\n")
                    .arg(pattern);
            break;
        case FlagValue::Free:
            // Free flags share one arm, so the word after them gets no completion instead of file
            // names.
            freeValueNames.append(namesOf(f));
            break;
        }
    }
    // Left out when no flag is Free, since an empty case pattern would break the script.
    if (!freeValueNames.isEmpty())
        cases += QStringLiteral("    %1)\n        # a value of the user's own: nothing to offer\n"
                                "        return 0 ;;\n")
                     .arg(freeValueNames.join(QLatin1Char('|')));

    // The arms are pasted into "case $prev in"; when the previous word is no value-taking flag, a
    // word starting with '-' completes as a flag name and anything else as a file.
    QString script = QStringLiteral(R"(# bash completion for folivo-cli
# Written by "folivo-cli --completion bash" from the flags folivo-cli itself reads.

# Files for the word being completed: "pdf" folders and PDF files, "folder" folders only,
# anything else every file and folder.
_folivo_cli_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    case ${1-} in
    pdf) COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[Pp][Dd][Ff]' -- "$cur")) ;;
    folder) COMPREPLY=($(compgen -d -- "$cur")) ;;
    *) COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}

_folivo_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # "--flag=value" arrives split at the "=" into three words.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    # After "--" every word is a source.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _folivo_cli_files
            return 0
        fi
    done
    case $prev in
@CASES@    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '@FLAGS@' -- "$cur"))
        return 0
    fi
    _folivo_cli_files
}

complete -F _folivo_cli folivo-cli
)");
    script.replace(QStringLiteral("@CASES@"), cases);
    // Long names come first, then short ones; each takes one entry in the compgen word list.
    script.replace(QStringLiteral("@FLAGS@"), (allNames + shortNames).join(QLatin1Char(' ')));
    return script;
}

// Text inside a single-quoted zsh word and an _arguments description or message.
QString zshText(QString text)
{
    // The backslash is doubled first, so the backslashes added before brackets and colons are not
    // doubled again.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('['), QStringLiteral("\\["));
    text.replace(QLatin1Char(']'), QStringLiteral("\\]"));
    text.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    // The spec sits inside single quotes, so a quote becomes '\'' (close, escaped quote, reopen):
    // "it's" turns into it'\''s.
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return text;
}

QString zshScript()
{
    QString arguments;
    for (const CompletedFlag& f : completedFlags()) {
        QString names;
        // The leading '*' lets a flag repeat on one line; a long name ending in '=' takes its
        // value after an equals sign.
        if (f.shortName.isNull())
            names = QStringLiteral("'*--%1%2")
                        .arg(f.longName, f.takesValue ? QStringLiteral("=") : QString());
        else
            // folivo-cli reads a short flag's value from the next word only.
            names = QStringLiteral("'*'{-%1,--%2%3}'")
                        .arg(f.shortName)
                        .arg(f.longName, f.takesValue ? QStringLiteral("=") : QString());
        QString argument = names + QLatin1Char('[') + zshText(f.help) + QLatin1Char(']');
        if (f.takesValue) {
            QString action;
            switch (f.value) {
            case FlagValue::Words:
                action =
                    QLatin1Char('(') + safeWords(f.words).join(QLatin1Char(' ')) + QLatin1Char(')');
                break;
            case FlagValue::File:
                action = QStringLiteral("_files");
                break;
            case FlagValue::PdfFile:
                // (#i) matches "pdf" in any case; the (-.) qualifier keeps plain files, symlinks
                // followed.
                action = QStringLiteral("_files -g \"*.(#i)pdf(-.)\"");
                break;
            case FlagValue::Folder:
                action = QStringLiteral("_files -/");
                break;
            case FlagValue::Free:
                // A single space as the action tells _arguments there is nothing to complete, like
                // the bash free-value arm.
                action = QStringLiteral(" ");
                break;
            }
            argument += QLatin1Char(':') + zshText(f.valueName) + QLatin1Char(':') + action;
        }
        // Each spec's closing quote is followed by a line continuation, so _arguments gets every
        // spec as one command.
        arguments += QStringLiteral("  ") + argument + QStringLiteral("' \\\n");
    }
    // -S makes "--" end the options; the final spec offers any number of source files.
    return QStringLiteral("#compdef folivo-cli\n"
                          "# zsh completion for folivo-cli\n"
                          "# Written by \"folivo-cli --completion zsh\" from the flags "
                          "folivo-cli itself reads.\n\n"
                          "_arguments -S \\\n") +
           arguments + QStringLiteral("  '*:source:_files'\n");
}

} // namespace

QString completionScript(const QString& shell)
{
    // Only the exact lowercase names match; anything else gives an empty string.
    if (shell == QLatin1String("bash"))
        return bashScript();
    if (shell == QLatin1String("zsh"))
        return zshScript();
    return {};
}

} // namespace folivo::cli
