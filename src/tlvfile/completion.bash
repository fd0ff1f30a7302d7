# Bash completion for tlvfile: the commands, their options, the parameters' short names after
# set, new and get (set and new as NAME=), and file names where files are taken (after -f,
# --json, --files0-from; nothing after --wait).
# Installed as share/bash-completion/completions/tlvfile.

_tlvfile_files() {
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$1"))
}

_tlvfile() {
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local prev="${COMP_WORDS[COMP_CWORD - 1]}"
    local names="password language sync emergency_timer com_port tgi tgg nt ta nv nv_time_share
        nx1_time_share nx2_time_share nc1_time_share nc2_time_share info_rqr"
    local command="" i
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
            show | check | get | set | new) command="${COMP_WORDS[i]}"; break ;;
        esac
    done
    if [[ -z "$command" ]]; then
        COMPREPLY=($(compgen -W "show check get set new --help --version" -- "$cur"))
        return
    fi
    case "$prev" in
        -f | --file | --json | --files0-from) _tlvfile_files "$cur"; return ;;
        --wait) return ;;  # a number of seconds
        =)  # bash splits --files0-from=F at the "="; after NAME= a value: nothing to offer
            [[ "${COMP_WORDS[COMP_CWORD - 2]}" == --files0-from ]] && _tlvfile_files "$cur"
            return ;;
    esac
    # --files0-from=F as one word.
    if [[ "$cur" == --files0-from=* ]]; then
        _tlvfile_files "${cur#--files0-from=}"
        return
    fi
    local options
    local reading="-f --file -r --recursive --files0-from -j --jobs --json --json-lines -0 --null --help"
    case "$command" in
        show) options="$reading --show-password" ;;
        check) options="$reading" ;;
        get) options="$reading --show-password" ;;
        set) options="-f --file -r --recursive --files0-from -j --jobs --json --force --wait -n --dry-run --diff --json-lines --exit-code --show-password -q --quiet --help" ;;
        new) options="-f --file --json --force --wait -n --dry-run --diff --json-lines --exit-code --show-password -q --quiet --help" ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case "$command" in
        show | check) _tlvfile_files "$cur" ;;
        get) COMPREPLY=($(compgen -W "$names" -- "$cur")) ;;
        set)
            # A name with = is a value; anything else may be a file or folder.
            [[ "$cur" == *=* ]] && return
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -W "$names" -S = -- "$cur"))
            local files
            files=($(compgen -f -- "$cur"))
            local file
            for file in "${files[@]}"; do
                [[ "$file" == *=* ]] || COMPREPLY+=("$file")
            done
            ;;
        new)
            [[ "$cur" == *=* ]] && return
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -W "$names" -S = -- "$cur"))
            ;;
    esac
}

complete -F _tlvfile tlvfile tlvfile.exe
