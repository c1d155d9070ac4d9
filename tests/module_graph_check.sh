#!/usr/bin/env bash
# Holds the plug-in's sources to its module graph: every #include between
# subsystem folders must follow the graph's edges (directly or through
# others), the graph must have no cycles, every source file must lie in a
# subsystem, and, given the build's record of what each subsystem's target
# links, those links must be the graph's edges exactly.
#
# Usage: module_graph_check.sh GRAPH SOURCE_DIR [LINKS]
# GRAPH and LINKS hold lines "folder: folder...", comments after '#'.
set -euo pipefail
graph=$1 src=${2%/} links=${3:-}

# The words of $1, sorted, one space apart.
sorted() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -u | xargs; }

problems=0
problem() {
    echo "$*"
    problems=$((problems + 1))
}

# Fills the associative array named $2 with module -> direct dependencies and
# appends the modules in file order to the array named $3.
read_edges() {  # file, edges array, modules array
    local -n edges=$2 order=$3
    local line module number=0
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        line=${line%%#*}
        [[ $line =~ ^[[:space:]]*$ ]] && continue
        if [[ ! $line =~ ^[[:space:]]*([A-Za-z0-9_/]+):(.*)$ ]]; then
            problem "$1:$number: not \"folder: folder...\""
            continue
        fi
        module=${BASH_REMATCH[1]}
        if [[ -v edges[$module] ]]; then
            problem "$1:$number: $module is listed twice"
            continue
        fi
        read -ra parts <<<"${BASH_REMATCH[2]}"
        edges[$module]="${parts[*]}"
        order+=("$module")
    done <"$1"
}

declare -A deps=()
modules=()
read_edges "$graph" deps modules

for module in "${modules[@]}"; do
    [ -d "$src/$module" ] || problem "$graph: $module is no folder of $src"
    for dependency in ${deps[$module]}; do
        [[ -v deps[$dependency] ]] || problem "$graph: $module depends on $dependency, which is no module"
    done
done

# reach[m]: every module m depends on, directly or through others.
declare -A reach=() state=()
visit() {  # module, path that led here
    local module=$1 path=$2 dependency all=""
    case ${state[$module]:-} in
        done) return ;;
        active)
            problem "$graph: cycle $path"
            return
            ;;
    esac
    state[$module]=active
    for dependency in ${deps[$module]}; do
        [[ -v deps[$dependency] ]] || continue
        visit "$dependency" "$path -> $dependency"
        all+=" $dependency ${reach[$dependency]:-}"
    done
    reach[$module]=" $(sorted "$all") "
    state[$module]=done
}
for module in "${modules[@]}"; do visit "$module" "$module"; done

# Longest folder first, so that a file of core/entry belongs to it, not core.
mapfile -t by_length < <(for m in "${modules[@]}"; do echo "${#m} $m"; done | sort -rn | cut -d' ' -f2)
owner=""
find_owner() {  # path below the source folder; sets owner, empty when none
    local module
    owner=""
    for module in "${by_length[@]}"; do
        if [[ $1 == "$module"/* ]]; then
            owner=$module
            return
        fi
    done
}

# Resolves . and .. in a relative path; sets normalized, empty when the path
# leaves the source folder.
normalized=""
normalize() {
    local IFS=/ part
    local -a parts out=()
    read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
            "" | .) ;;
            ..)
                if [ ${#out[@]} -eq 0 ]; then
                    normalized=""
                    return
                fi
                unset 'out[-1]'
                ;;
            *) out+=("$part") ;;
        esac
    done
    normalized="${out[*]}"
}

files=0 edges_seen=0
while IFS= read -r -d '' file; do
    files=$((files + 1))
    relative=${file#"$src"/}
    find_owner "$relative"
    [ -n "$owner" ] || problem "$relative: lies in no module of $graph"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) -print0)

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
while IFS= read -r match; do
    relative=${match#"$src"/}
    relative=${relative%%:*}
    rest=${match#"$src/$relative":}
    number=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include ]] || continue
    delimiter=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
    find_owner "$relative"
    from=$owner
    [ -n "$from" ] || continue  # reported above
    # As the compiler looks: a quoted name beside the including file first.
    folder=$(dirname "$relative")
    if [ "$delimiter" = '"' ] && [ -e "$src/$folder/$name" ]; then
        normalize "$folder/$name"
    else
        normalize "$name"
    fi
    find_owner "$normalized"
    to=$owner
    if [ -z "$to" ]; then
        if [ -n "$normalized" ] && [ -e "$src/$normalized" ]; then
            problem "$relative:$number: includes $name, which lies in no module"
        fi
        continue  # a standard library or system header
    fi
    [ "$to" = "$from" ] && continue
    edges_seen=$((edges_seen + 1))
    if [[ ${reach[$from]:-} != *" $to "* ]]; then
        problem "$relative:$number: $from may not include $name ($to); $from depends on${reach[$from]:- nothing }only"
    fi
done < <(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) \
    -exec grep -HnE "$include" {} + | sort)

if [ -n "$links" ]; then
    declare -A linked=()
    targets=()
    read_edges "$links" linked targets
    for module in "${modules[@]}"; do
        if [[ ! -v linked[$module] ]]; then
            problem "$links: no target builds $module"
            continue
        fi
        want=$(sorted "${deps[$module]}")
        have=$(sorted "${linked[$module]}")
        [ "$want" = "$have" ] || problem "$links: $module links ${have:-nothing}, the graph says ${want:-nothing}"
    done
    for module in "${targets[@]}"; do
        [[ -v deps[$module] ]] || problem "$links: $module has a target but is no module of $graph"
    done
fi

if [ "$problems" -gt 0 ]; then
    echo "$problems problems with the module graph $graph"
    exit 1
fi
echo "$files files, $edges_seen includes between modules, all along the edges of $graph${links:+ and its links}"
