#!/usr/bin/env python3
"""Writes a program's manual page and shell completions from its own --help output.

    help_docs.py man PROGRAM OUT.1 --summary TEXT [--see-also PAGE...] [--files TEXT]
    help_docs.py bash PROGRAM OUT
    help_docs.py zsh PROGRAM OUT

PROGRAM is run with --help and --version, and each subcommand its help lists with --help, so the
page and the completions say what the built program accepts. The help is read as Qt's
QCommandLineParser and CLI11 lay it out: a "Usage:" line, sections headed by a line such as
"Options:" or "Subcommands:", and indented items of a name and a description.
"""

import argparse
import datetime
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field


@dataclass
class Item:
    head: str  # "-h,--help", "--format TEXT:{table,csv,json}", "wires"
    text: str = ""

    def _parts(self):
        """The names and the rest of the head: "-y,--yes" or "-h, --help" (Qt), then the value."""
        head = self.head.strip()
        m = re.match(r"^(-[^\s,]+(?:,\s*-[^\s,]+)*)\s*(.*)$", head)
        if m:
            names, rest = re.split(r",\s*", m.group(1)), m.group(2)
        else:
            names, rest = head.split(None, 1)[:1], (head.split(None, 1) + [""])[1]
        # CLI11 adds the relations between options and whether one is required.
        rest = re.split(r"(?:^|\s)(?:Excludes:|Needs:|REQUIRED\b)", rest)[0]
        return names, rest.strip()

    def names(self):
        """The option names of an item head ("-y", "--yes"), or the word of a subcommand."""
        return self._parts()[0]

    def value(self):
        """What an option takes ("TEXT:{table,csv,json}", "<ja|en>"), or '' for a flag."""
        return self._parts()[1]

    def choices(self):
        """The values an option accepts when its help lists them: {a,b,c} (CLI11) or <a|b> (Qt)."""
        m = re.search(r"\{([^{}]+)\}", self.value()) or re.search(r"<([^<>]+\|[^<>]+)>", self.value())
        return re.split(r"[,|]", m.group(1)) if m else []


@dataclass
class Help:
    description: list = field(default_factory=list)  # paragraphs
    usage: str = ""
    sections: dict = field(default_factory=dict)  # heading -> [Item]
    notes: list = field(default_factory=list)  # paragraphs after the sections

    def items(self, *headings):
        found = []
        for heading, items in self.sections.items():
            if heading.lower() in headings:
                found.extend(items)
        return found

    def options(self):
        return [i for i in self.items("options") if i.head.startswith("-")]

    def subcommands(self):
        return self.items("subcommands", "commands")

    def positionals(self):
        return self.items("positionals", "arguments")


def run(program, *arguments):
    env = dict(os.environ, COLUMNS="200", LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([program, *arguments], capture_output=True, text=True, env=env, check=False)
    if done.returncode != 0:
        sys.exit(f"help_docs.py: {os.path.basename(program)} {' '.join(arguments)} exited with "
                 f"{done.returncode}: {done.stderr.strip()}")
    return done.stdout


def parse_help(text):
    help_ = Help()
    section = None
    paragraph = []
    item_indent = 0
    text_column = 0

    def end_paragraph():
        if paragraph:
            (help_.notes if help_.sections else help_.description).append(" ".join(paragraph))
            paragraph.clear()

    for line in text.splitlines():
        stripped = line.strip()
        indent = len(line) - len(line.lstrip())
        if not stripped:
            end_paragraph()
            if section is not None and help_.sections[section]:
                section = None
            continue
        if line.startswith("Usage:"):
            end_paragraph()
            help_.usage = stripped[len("Usage:"):].strip()
            continue
        if indent == 0 and re.fullmatch(r"[A-Za-z ]+:", stripped):
            end_paragraph()
            section = stripped[:-1].strip().capitalize()
            help_.sections.setdefault(section, [])
            continue
        if section is not None:
            items = help_.sections[section]
            if items and indent > item_indent and (indent >= text_column or not items[-1].text):
                items[-1].text = (items[-1].text + " " + stripped).strip()
                continue
            m = re.match(r"^(\s+)(\S(?:.*?\S)?)(?:\s{2,}(\S.*))?$", line)
            head, description = m.group(2), m.group(3) or ""
            item_indent = indent
            text_column = line.index(description) if description else indent + 8
            items.append(Item(head, description.strip()))
            continue
        paragraph.append(stripped)
    end_paragraph()
    return help_


def version_of(program):
    first = run(program, "--version").strip().splitlines()[0]
    return first.split()[-1]


def collect(program):
    top = parse_help(run(program, "--help"))
    subs = {}
    for item in top.subcommands():
        word = item.names()[0]
        subs[word] = parse_help(run(program, word, "--help"))
    return top, subs


# --- manual page -------------------------------------------------------------------------------


def roff(text):
    """Text as roff: backslashes and hyphens escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    lines = []
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def roff_item(item):
    names = ", ".join(f"\\fB{roff(n)}\\fR" for n in item.names())
    value = item.value()
    head = names + (f" \\fI{roff(value)}\\fR" if value and item.head.startswith("-") else "")
    return f".TP\n{head}\n{roff(item.text)}\n"


def man_page(program, summary, see_also, files):
    name = os.path.basename(program)
    top, subs = collect(program)
    version = version_of(program)
    out = []
    date = datetime.datetime.fromtimestamp(int(os.environ.get("SOURCE_DATE_EPOCH", "0")), datetime.timezone.utc)
    title = roff(name.upper())
    out.append(f'.TH {title} 1 "{date:%Y-%m-%d}" "{name} {version}" "User Commands"')
    out.append(".nh")  # option names are not to be hyphenated
    out.append(f".SH NAME\n{roff(name)} \\- {roff(summary)}")
    out.append(f".SH SYNOPSIS\n.B {roff(name)}\n{roff(top.usage.split(None, 1)[1] if ' ' in top.usage else '')}")
    out.append(".SH DESCRIPTION")
    out.append("\n.PP\n".join(roff(p) for p in top.description))
    for heading, items in top.sections.items():
        if not items or heading.lower() in ("subcommands", "commands"):
            continue
        out.append(f".SH {roff(heading.upper())}")
        out.extend(roff_item(i) for i in items)
    if subs:
        out.append(".SH COMMANDS")
        for word, sub in subs.items():
            out.append(f".SS {roff(word)}")
            if sub.usage:
                out.append(f".B {roff(sub.usage)}")
                out.append(".PP")
            out.append("\n.PP\n".join(roff(p) for p in sub.description))
            for heading, items in sub.sections.items():
                if items:
                    out.append(f".PP\n{roff(heading)}:")
                    out.extend(roff_item(i) for i in items)
            for note in sub.notes:
                if note not in top.notes:  # the program's footer, repeated under every command
                    out.append(f".PP\n{roff(note)}")
    for note in top.notes:
        if note.lower().startswith("exit codes:"):
            out.append(f".SH EXIT STATUS\n{roff(note.split(':', 1)[1].strip())}")
        else:
            out.append(f".SH NOTES\n{roff(note)}")
    if files:
        out.append(f".SH FILES\n{roff(files)}")
    if see_also:
        refs = ",\n".join(f".BR {page.rsplit('.', 1)[0]} ({page.rsplit('.', 1)[1]})" for page in see_also)
        out.append(f".SH SEE ALSO\n{refs}")
    return "\n".join(part.rstrip("\n") for part in out if part) + "\n"


# --- completions -------------------------------------------------------------------------------


def option_words(help_):
    return [n for i in help_.options() for n in i.names()]


def takes_file(item):
    value = item.value().upper()
    return any(word in value for word in ("FILE", "OUT")) or value in ("TEXT",) and "file" in item.text.lower()


def bash_completion(program):
    name = os.path.basename(program)
    top, subs = collect(program)
    function = "_" + re.sub(r"\W", "_", name)
    drawings = "!*.[dD][xX][fF]"

    def value_cases(prefix, help_):
        cases = []
        for item in help_.options():
            if not item.value():
                continue
            pattern = "|".join(f"{prefix}:{n}" for n in item.names())
            if item.choices():
                words = " ".join(item.choices())
                cases.append(f'        {pattern}) _torvane_words "{words}" ;;')
            elif takes_file(item):
                cases.append(f"        {pattern}) _torvane_files ;;")
            else:
                cases.append(f"        {pattern}) ;;")
        return cases

    cases = value_cases("", top)
    for word, sub in subs.items():
        cases.extend(value_cases(word, sub))
    words_by_command = [f'        "") _torvane_words "{" ".join(option_words(top))}" ;;' if not subs else
                        f'        "") _torvane_words "{" ".join(option_words(top) + list(subs))}" ;;']
    for word, sub in subs.items():
        words_by_command.append(f'        {word}) _torvane_words "{" ".join(option_words(sub))}" ;;')
    sub_pattern = "|".join(subs) if subs else ""
    lines = [
        f"# bash completion for {name}: generated from `{name} --help` when {name} was built.",
        "",
        "_torvane_words() { mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\"); }",
        "_torvane_files() { compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); }",
        "_torvane_drawings()",
        "{",
        "    compopt -o filenames 2>/dev/null",
        f"    mapfile -t COMPREPLY < <(compgen -f -X '{drawings}' -- \"$cur\"; compgen -d -- \"$cur\")",
        "}",
        "",
        f"{function}()",
        "{",
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}",
        "    local command='' i",
        "    COMPREPLY=()",
        "    for ((i = 1; i < COMP_CWORD; i++)); do",
        "        case ${COMP_WORDS[i]} in",
        f"        {sub_pattern}) command=${{COMP_WORDS[i]}}; break ;;" if subs else "        --) return ;;",
        "        esac",
        "    done",
        "    case $command:$prev in",
        *cases,
        "    *)",
        # Options after a dash; before the command, the commands too; otherwise drawings.
        "        if [[ $cur == -* ]]" + (" || [[ -z $command ]]" if subs else "") + "; then",
        "            case $command in",
        *words_by_command,
        "            esac",
        "        else",
        "            _torvane_drawings",
        "        fi",
        "        ;;",
        "    esac",
        "}",
        f"complete -F {function} {name}",
    ]
    return "\n".join(lines) + "\n"


def zsh_quote(text):
    return text.replace("'", "'\\''").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")


def zsh_option_arguments(help_):
    option_arguments = []
    for item in help_.options():
        names = item.names()
        group = "(" + " ".join(names) + ")" if len(names) > 1 else ""
        value = ""
        if item.value():
            if item.choices():
                value = f":value:({' '.join(item.choices())})"
            elif takes_file(item):
                value = ":file:_files"
            else:
                value = ":value: "
        description = zsh_quote(item.text.split(". ")[0][:80])
        if len(names) > 1:
            option_arguments.append(f"'{group}'{{{','.join(names)}}}'[{description}]{value}'")
        else:
            option_arguments.append(f"'{names[0]}[{description}]{value}'")
    return option_arguments


def zsh_completion(program):
    name = os.path.basename(program)
    top, subs = collect(program)
    function = "_" + re.sub(r"\W", "_", name)
    lines = [f"#compdef {name}", f"# zsh completion for {name}: generated from `{name} --help` when {name} was built.", ""]
    lines.append(f"{function}() {{")
    lines.append("    local -a top_options")
    lines.append("    top_options=(")
    lines.extend(f"        {s}" for s in zsh_option_arguments(top))
    lines.append("    )")
    if not subs:
        lines.append("    _arguments -s $top_options '*:drawing:_files -g \"*.(dxf|DXF)\"'")
        lines.append("}")
    else:
        lines.append("    local -a commands")
        lines.append("    commands=(")
        lines.extend(f"        '{w}:{zsh_quote(subs_item.text)}'" for w, subs_item in
                     ((i.names()[0], i) for i in top.subcommands()))
        lines.append("    )")
        lines.append("    local curcontext=$curcontext state line")
        lines.append("    _arguments -C $top_options ': :->command' '*:: :->arguments'")
        lines.append("    case $state in")
        lines.append("    command) _describe command commands ;;")
        lines.append("    arguments)")
        lines.append("        case $words[1] in")
        for word, sub in subs.items():
            option_arguments = " ".join(zsh_option_arguments(sub))
            lines.append(f"        {word}) _arguments -s {option_arguments} '*:drawing:_files -g \"*.(dxf|DXF)\"' ;;")
        lines.append("        esac")
        lines.append("        ;;")
        lines.append("    esac")
        lines.append("}")
    lines.append(f'{function} "$@"')
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["man", "bash", "zsh"])
    parser.add_argument("program")
    parser.add_argument("output")
    parser.add_argument("--summary", default="")
    parser.add_argument("--see-also", nargs="*", default=[])
    parser.add_argument("--files", default="")
    args = parser.parse_args()
    if args.kind == "man":
        text = man_page(args.program, args.summary, args.see_also, args.files)
    elif args.kind == "bash":
        text = bash_completion(args.program)
    else:
        text = zsh_completion(args.program)
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()
