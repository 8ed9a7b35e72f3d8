#!/bin/bash
# dorvane-cli.exe list-all or list-one --watch under Wine while a seeded random sequence of changes, made
# from the Linux side as another machine's copy would arrive, works on a real library: tracks,
# albums and artists added, removed, renamed and moved between artists, a playlist a user
# deleted, and now and then a file outside the mask, a hidden file or a hidden folder. After
# each settle the library is copied and the same command run once on the copy: the two must
# match byte for byte, file for file. A change made in one call gets a round part for each
# artist it touches with List All, one whole round with List One where it reaches what List
# One reads (the folder given and the artists' own files), and no more (the round's own
# playlists start none); what no playlist shows starts none at all.
# Usage: windows_watch_sequence.sh PREFIX DORVANE-CLI.EXE [list-all|list-one]
# (DORVANE_WATCH_SEED repeats a sequence)
set -eu
prefix=$1
program=$2
command=${3:-list-all}
work=$(mktemp -d)
# shellcheck source=tests/e2e/wine_watch_support.sh
. "$(dirname "$0")/wine_watch_support.sh"

seed=${DORVANE_WATCH_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
echo "seed $seed (DORVANE_WATCH_SEED=$seed repeats this sequence)"
RANDOM=$seed
library="$work/Music"
# The copy keeps the folder's name, which List One's group playlist carries.
copy="$work/copy/Music"
windows() { printf 'Z:%s' "${1//\//\\}"; }
serial=0
next() { serial=$((serial + 1)); }
# Random choices stay in this shell: a subshell would draw from a generator seeded anew.
pick() { picked=$((RANDOM % $1)); }

make_album() {  # make_album FOLDER TRACKS
    mkdir -p "$1"
    for i in $(seq "$2"); do printf x >"$1/0$i Song.mp3"; done
}
for album in Alpha/One Alpha/Two Beta/Three Gamma/Four; do make_album "$library/$album" 3; done

# Wine 8 goes on naming a folder renamed or moved from outside by its old path in the notices
# of the changes inside it (Windows names it by its new one), so the program cannot tell which
# folder they are for. The round that the rename itself brings is checked; later changes are
# made elsewhere.
renamed=()
misnamed_by_wine() {
    local folder
    for folder in "${renamed[@]}"; do [[ "$1/" == "$folder/"* ]] && return 0; done
    return 1
}
listed() {
    local entry
    while IFS= read -r entry; do misnamed_by_wine "$entry" || printf '%s\n' "$entry"; done < <(
        find "$@" -mindepth 1 -maxdepth 1 -not -name '.*' | LC_ALL=C sort)
}
artists() { mapfile -t artist_list < <(listed "$library" -type d); }
albums() { mapfile -t album_list < <(for a in "${artist_list[@]}"; do listed "$a" -type d; done); }
tracks() {
    mapfile -t track_list < <(for a in "${artist_list[@]}" "${album_list[@]}"; do listed "$a" -type f -name '*.mp3'; done)
}
# Whether the track lies in an artist's own folder, which List One reads.
loose() { [ "$(dirname "$(dirname "$1")")" = "$library" ]; }
any() { pick $#; local list=("$@"); chosen=${list[$picked]}; }
# Made beside the library and moved in with one rename, as a finished copy arrives.
move_in() {  # move_in TARGET ALBUMS TRACKS
    rm -rf "$work/staging"
    if [ "$2" -eq 0 ]; then
        make_album "$work/staging" "$3"
    else
        mkdir "$work/staging"
        for _ in $(seq "$2"); do next; make_album "$work/staging/Album $serial" "$3"; done
    fi
    mv "$work/staging" "$1"
}

# One change the playlists must follow. Sets change (what it was), expected (the parts of the
# round it brings to the command) and one_call (whether it was one system call, so no round
# can have begun in its middle).
relevant() {
    one_call=1
    for_all=1  # List All: a part per artist touched
    for_one=0  # List One: a whole round where it reads, none for an album's insides
    pick_change
    if [ "$command" = list-all ]; then expected=$for_all; else expected=$for_one; fi
}
pick_change() {
    while :; do
        artists; albums; tracks
        next
        pick 13
        case $picked in
            0|1) [ ${#album_list[@]} -gt 0 ] || continue
                 any "${album_list[@]}"; local track="$chosen/Track $serial.mp3"
                 printf x >"$track"; change="track added: ${track#"$library/"}"; return ;;
            2) [ ${#track_list[@]} -gt 0 ] || continue
               any "${track_list[@]}"; local track=$chosen
               if loose "$track"; then for_one=1; fi
               rm "$track"; change="track removed: ${track#"$library/"}"; return ;;
            3) [ ${#track_list[@]} -gt 0 ] || continue
               any "${track_list[@]}"; local track=$chosen
               if loose "$track"; then for_one=1; fi
               mv "$track" "$(dirname "$track")/Renamed $serial.mp3"
               change="track renamed: ${track#"$library/"} -> Renamed $serial.mp3"; return ;;
            4) [ ${#artist_list[@]} -gt 0 ] || continue
               any "${artist_list[@]}"; local album="$chosen/Album $serial"; pick 4
               move_in "$album" 0 $((picked + 1)); change="album added: ${album#"$library/"}"; return ;;
            5) [ ${#album_list[@]} -gt 0 ] || continue
               any "${album_list[@]}"; local album=$chosen
               rm -r "$album"; one_call=0; change="album removed: ${album#"$library/"}"; return ;;
            6) if [ ${#album_list[@]} -lt 2 ] || [ ${#artist_list[@]} -lt 2 ]; then continue; fi
               any "${album_list[@]}"; local album=$chosen; any "${artist_list[@]}"; local to=$chosen
               if [ "$to" = "$(dirname "$album")" ] || [ -e "$to/$(basename "$album")" ]; then continue; fi
               mv "$album" "$to/"; for_all=2; renamed+=("$to/$(basename "$album")")
               change="album moved: ${album#"$library/"} -> ${to#"$library/"}"; return ;;
            7) [ ${#album_list[@]} -gt 0 ] || continue
               any "${album_list[@]}"; local album=$chosen
               mv "$album" "$(dirname "$album")/Album $serial"; renamed+=("$(dirname "$album")/Album $serial")
               change="album renamed: ${album#"$library/"} -> Album $serial"; return ;;
            8) pick 3; move_in "$library/Artist $serial" $((picked + 1)) 2; for_one=1
               change="artist added: Artist $serial"; return ;;
            9) [ ${#artist_list[@]} -ge 2 ] || continue
               any "${artist_list[@]}"; local artist=$chosen; pick 2; for_one=1
               if [ "$picked" -eq 0 ]; then
                   # List All writes nothing for the folder given: no round is owed.
                   rm -r "$artist"; one_call=0; for_all=0; change="artist removed: ${artist#"$library/"}"
               else
                   mv "$artist" "$library/Artist $serial"; renamed+=("$library/Artist $serial")
                   change="artist renamed: ${artist#"$library/"} -> Artist $serial"
               fi
               return ;;
            10) local playlists
                mapfile -t playlists < <(for a in "${artist_list[@]}"; do listed "$a" -name '*.m3u'; done
                                         for a in "${album_list[@]}"; do listed "$a" -name '*.m3u'; done)
                [ ${#playlists[@]} -gt 0 ] || continue
                any "${playlists[@]}"; local playlist=$chosen
                if loose "$playlist"; then for_one=1; fi
                rm "$playlist"; change="playlist a user deleted: ${playlist#"$library/"}"; return ;;
            11) [ ${#album_list[@]} -gt 0 ] || continue
                # A copy that writes one track after another, each within the settle time
                # of the last: one round when it is done.
                any "${album_list[@]}"; local album=$chosen started=$EPOCHREALTIME
                for i in 1 2 3; do printf x >"$album/Copied $serial-$i.mp3"; sleep 0.05; done
                local took=$(( (${EPOCHREALTIME/./} - ${started/./}) / 1000 ))
                # Only when the machine kept the pace is one round owed.
                [ "$took" -lt 200 ] || one_call=0
                change="3 tracks copied one by one in $took ms: ${album#"$library/"}"; return ;;
            12) [ ${#artist_list[@]} -gt 0 ] || continue
                any "${artist_list[@]}"; local track="$chosen/Loose $serial.mp3"
                printf x >"$track"; for_one=1; change="a track in an artist's own folder: ${track#"$library/"}"; return ;;
        esac
    done
}

# A change no playlist shows, told in also; none where there is no album.
unseen() {
    also=
    artists; albums
    [ ${#album_list[@]} -gt 0 ] || return 0
    any "${album_list[@]}"; local album=$chosen
    next
    pick 3
    case $picked in
        0) printf x >"$album/cover $serial.jpg"; also="a file outside the mask: ${album#"$library/"}/cover $serial.jpg" ;;
        1) printf x >"$album/.hidden $serial.mp3"; also="a hidden file: ${album#"$library/"}/.hidden $serial.mp3" ;;
        *) mkdir -p "$album/.Hidden Album"; printf x >"$album/.Hidden Album/in a hidden folder $serial.mp3"
           also="a hidden folder: ${album#"$library/"}/.Hidden Album" ;;
    esac
}

start_watcher "$command" --watch --settle 0.3 "$(windows "$library")"
for step in $(seq 0 15); do
    before=$(parts)
    relevant
    if [ $((step % 3)) -eq 2 ]; then
        unseen
        [ -z "$also" ] || change="$change; $also"
    fi
    what="step $step: $change (seed $seed)"
    if [ "$expected" -gt 0 ]; then
        wait_for 15 parts_above "$before" || fail "$what: no round came"
    fi
    # A round that the round's own playlists started would begin within the settle time.
    quiet_for 12 || fail "$what: the rounds did not end"
    came=$(($(parts) - before))
    if [ "$one_call" -eq 1 ] && [ "$came" -ne "$expected" ]; then
        fail "$what: $came round parts came, not $expected"
    fi

    rm -rf "$copy"
    mkdir -p "$(dirname "$copy")"
    cp -a "$library" "$copy"
    sh "$run" "$prefix" "$program" "$command" "$(windows "$copy")" >"$work/copy-output" 2>"$work/copy-errors" ||
        fail "$what: the run on the copy failed: $(cat "$work/copy-errors")"
    differences=$(diff -r "$library" "$copy" 2>&1) ||
        fail "$what: the same command on a copy of the settled library changed:
$differences"
    [ -z "$(left_saves "$library")" ] || fail "$what: left behind: $(left_saves "$library")"
    echo "$what: $came round parts; the copy's run changed nothing"
done

# What no playlist shows starts no round.
before=$(parts)
for _ in 1 2 3; do unseen; done
sleep 1.5
[ "$(parts)" -eq "$before" ] || fail "a change no playlist shows started a round"

stop_watcher
echo "PASS: $command --watch: 16 settles under Wine, each matching a plain run on a copy"
