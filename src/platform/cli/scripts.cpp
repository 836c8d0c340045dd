/*
 * Produces shell completion scripts. Each shell has a template with @PROGRAM@ and @FUNC@
 * placeholders; fill replaces them with the program's name and a function name derived from it.
 * CompletionScript picks the template by shell name. At completion time, every script runs the
 * program with `__complete` and the words typed so far. It reads back one candidate per line, with
 * an optional tab before a description.
 */
#include "platform/cli/scripts.hpp"

#include <utility>

namespace ovmcp::cli {
namespace {

// Each script asks the program itself (as the user typed its name) for the candidates, so
// that what completes stays in step with the command tree.

constexpr std::string_view kBash = R"(# bash completion for @PROGRAM@
# Load it in the current shell with:  source <(@PROGRAM@ completion bash)

@FUNC@() {
    local cmd=${COMP_WORDS[0]} line word prefix= i
    local -a words=()
    [[ $cmd == "~/"* ]] && cmd=$HOME/${cmd:2}
    # bash splits "--flag=value" into "--flag", "=" and "value": the program gets it whole.
    for ((i = 1; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((${#words[@]} > 0)) && [[ $word == "=" || ${COMP_WORDS[i - 1]} == "=" ]]; then
            words[${#words[@]} - 1]+=$word
        else
            words+=("$word")
        fi
    done
    # bash replaces only the text after the "=", so the candidates leave out what comes before.
    ((${#words[@]} > 0)) && [[ ${words[${#words[@]} - 1]} == -*=* ]] && prefix=${words[${#words[@]} - 1]%%=*}=
    COMPREPLY=()
    while IFS= read -r line; do
        line=${line%%$'\t'*}
        COMPREPLY+=("${line#"$prefix"}")
    done < <("$cmd" __complete "${words[@]}" 2>/dev/null)
}

# With no candidates (such as the value of --command), bash completes file names.
complete -o default -F @FUNC@ @PROGRAM@
)";

// For zsh, a "value<TAB>description" line becomes "value:description" for _describe, and colons
// inside the value are backslash-escaped so they are not read as the separator. When no candidates
// come back, it falls back to file completion.
constexpr std::string_view kZsh = R"(#compdef @PROGRAM@
# zsh completion for @PROGRAM@
# Load it in the current shell with:  source <(@PROGRAM@ completion zsh)
# (after compinit), or save it as _@PROGRAM@ in a directory of $fpath.

_@PROGRAM@() {
  local cmd=${words[1]} line
  local -a candidates
  [[ $cmd == '~/'* ]] && cmd=$HOME/${cmd#'~/'}
  for line in "${(@f)$("$cmd" __complete "${(@)words[2,CURRENT]}" 2>/dev/null)}"; do
    [[ -n $line ]] || continue
    if [[ $line == *$'\t'* ]]; then
      candidates+=("${${line%%$'\t'*}//:/\\:}:${line#*$'\t'}")
    else
      candidates+=("${line//:/\\:}")
    fi
  done
  if (( ${#candidates} )); then
    _describe -t candidates '@PROGRAM@' candidates
  else
    _files
  fi
}

if [[ $funcstack[1] == _@PROGRAM@ ]]; then
  _@PROGRAM@ "$@"
else
  compdef _@PROGRAM@ @PROGRAM@
fi
)";

// For fish, the token under the cursor is always passed as the last word, even when it is empty.
// When no candidates come back, it falls back to path completion.
constexpr std::string_view kFish = R"(# fish completion for @PROGRAM@
# Load it in the current shell with:  @PROGRAM@ completion fish | source
# or save it as ~/.config/fish/completions/@PROGRAM@.fish

function @FUNC@
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($tokens[1] __complete $tokens[2..-1] "$current" 2>/dev/null)
    if test (count $out) -eq 0
        __fish_complete_path "$current"
        return
    end
    printf '%s\n' $out
end

complete -c @PROGRAM@ -f -a '(@FUNC@)'
)";

// For PowerShell, words that end before the cursor are passed, plus the word being completed.
// Under legacy argument passing, empty words are sent as "" so they are not dropped. Each line is
// split at its first tab, and a missing description repeats the value.
constexpr std::string_view kPowerShell = R"(# powershell completion for @PROGRAM@
# Load it in the current session with:  @PROGRAM@ completion powershell | Out-String | Invoke-Expression
# or add that line to your PowerShell profile.

Register-ArgumentCompleter -Native -CommandName '@PROGRAM@' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    function text($element) {
        if ($element -is [System.Management.Automation.Language.StringConstantExpressionAst]) { $element.Value }
        else { $element.Extent.Text }
    }

    $elements = $commandAst.CommandElements
    $program = text $elements[0]
    $words = @()
    for ($i = 1; $i -lt $elements.Count; $i++) {
        # Words that end before the cursor are complete; the one under it is $wordToComplete.
        if ($elements[$i].Extent.EndOffset -lt $cursorPosition) { $words += text $elements[$i] }
    }
    $words += $wordToComplete

    # Older native argument passing drops empty arguments; a quoted pair survives as one.
    $passing = Get-Variable -Name PSNativeCommandArgumentPassing -ValueOnly -ErrorAction Ignore
    if ($null -eq $passing -or $passing -eq 'Legacy') {
        $words = @($words | ForEach-Object { if ($_ -eq '') { '""' } else { $_ } })
    }

    & $program __complete @words 2>$null | ForEach-Object {
        $value, $description = $_ -split "`t", 2
        if (-not $description) { $description = $value }
        [System.Management.Automation.CompletionResult]::new($value, $value, 'ParameterValue', $description)
    }
}
)";

std::string fill(std::string_view tmpl, const std::string& program) {
  // Every character that is not an ASCII letter or digit becomes '_'. For example, "ov-mcp" gives
  // "__ov_mcp_complete", and each byte of a non-ASCII name becomes '_' as well.
  std::string func = "__" + program + "_complete";
  for (char& c : func) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) c = '_';
  }
  std::string out(tmpl);
  for (const auto& [key, value] : {std::pair<std::string_view, const std::string&>{"@PROGRAM@", program},
                                   std::pair<std::string_view, const std::string&>{"@FUNC@", func}}) {
    // The search resumes after the inserted text, so a value that itself contains the key is not
    // scanned again and the loop ends.
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size())) {
      out.replace(at, key.size(), value);
    }
  }
  return out;
}

}  // namespace

std::string CompletionScript(std::string_view shell, const std::string& program) {
  if (shell == "bash") return fill(kBash, program);
  if (shell == "zsh") return fill(kZsh, program);
  if (shell == "fish") return fill(kFish, program);
  if (shell == "powershell") return fill(kPowerShell, program);
  // Any other shell name gives an empty string, and it is up to the caller to treat that as an
  // unknown shell.
  return {};
}

}  // namespace ovmcp::cli
