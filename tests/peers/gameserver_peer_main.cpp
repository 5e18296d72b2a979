// The game-server peer as a program: prints its port on the first line of stdout, then one line per
// frame read or written, until SIGTERM, SIGINT or the end of its lifetime.

#include "DemoPictureServer.h"
#include "GameServerPeer.h"
#include "GameServerPeerAccount.h"
#include "GameServerPeerNotices.h"
#include "HttpTestPeer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Written by the signal handler and read by main's loop. volatile sig_atomic_t is the type the
// language lets a handler store to, so keep it if the flag changes. The loop looks at it between
// two polls, so a signal takes effect when the current round of polling returns.
volatile std::sig_atomic_t gStop = 0;

// Does nothing but store the flag, because printing, closing sockets or freeing memory is not
// allowed in a handler. The shutdown itself happens in main, after its loop.
void OnSignal(int) {
    gStop = 1;
}

// The text is itself the format string of fprintf, so a percent sign in it must be doubled, as in
// the sale lines of --demo-account. It goes to stderr for --help too, which keeps stdout for the
// port and the frame lines.
void Usage() {
    std::fprintf(stderr,
                 "usage: gameserver_peer [options]\n"
                 "  --login-result N        result of the login reply (default 0)\n"
                 "  --login-message TEXT    the login reply's status text (default NULL)\n"
                 "  --super-vip N           superVipFlag of the login reply (the wait with result -16)\n"
                 "  --redirect HOST:PORT    refuse the login with -14 naming HOST:PORT as its text\n"
                 "  --sequence-start N      sequenceStart of the login reply\n"
                 "  --login-open-id TEXT    open id in the login reply's head (default: the request's)\n"
                 "  --server-time N         seconds answered to the heartbeat\n"
                 "  --reply CMD:REPLY:HEX   answer CMD with REPLY carrying the body HEX\n"
                 "  --no-reply CMD          leave CMD unanswered\n"
                 "  --delay CMD:FRAMES      answer CMD once FRAMES more frames came in\n"
                 "  --duplicate CMD:NEXT    answer CMD with notification 160 (next sequence NEXT)\n"
                 "  --close-after N         close the connection after its N-th frame\n"
                 "  --close-after-command CMD:N  close the connection after the N-th frame of CMD\n"
                 "  --refuse-logins-after N:RESULT  refuse every login after the first N with RESULT\n"
                 "                          (negative) and the --login-message text\n"
                 "  --reply-version V       head version of answers (default 16)\n"
                 "  --push CMD:HEX          push CMD with body HEX after each login reply\n"
                 "  --flood CMD:N[:SEQ]     after each login reply, send N frames of CMD with an\n"
                 "                          empty body under sequence SEQ (default 0, a notification)\n"
                 "  --run-replies WINGS:BONUS  answer 400 by 401 (WINGS wings) and 114 by 115 whose pile\n"
                 "                          of type 1 carries attribute 50 = BONUS\n"
                 "  --role-list-result N    answer 120 by 121 with result N and no roles\n"
                 "  --start-result N        with --demo-account, answer a start of a run (400 spending\n"
                 "                          a wing) with result N: 0, 1 (no wings), -2, -3, -4 (an\n"
                 "                          expired trial role, mount or pet)\n"
                 "  --heart-result N        with --demo-account, answer every heart (402) with result\n"
                 "                          N: 0, 2 (no share offer) or 4 (the friend refuses hearts)\n"
                 "  --status-mark-result N  with --demo-account, answer status marks (130) with result N\n"
                 "                          (default 0; a refusal changes no mark)\n"
                 "  --match-status-result N with --demo-account, answer 532 with result N (default 1)\n"
                 "  --challenge-result CMD:RESULT  answer the friend challenge request CMD with RESULT\n"
                 "                          (repeatable): 572 a start (573, then the challenge id from\n"
                 "                          501), 562 an answer (563), 576 a reminder (577 naming the\n"
                 "                          friend), 574 a reward (575 naming the challenge), 570 or\n"
                 "                          560 a finished run (571 or 561 with the challenge), or 130\n"
                 "                          the challenge switch (131); all but 130 answer 0 with\n"
                 "                          --demo-account or once any result is set\n"
                 "  --hearts-after CMD:N:HEARTS  after the N-th frame of CMD push the attribute\n"
                 "                          notification (4) setting the hearts to HEARTS\n"
                 "  --kick-after CMD:N:CODE push the kick-off (2) with reason CODE after the N-th frame\n"
                 "                          of CMD\n"
                 "  --push-after CMD:N:PUSH:HEX  push PUSH with body HEX after the N-th frame of CMD\n"
                 "  --rank-friend CMD:N:OPENID:DISTANCE:URL  after the N-th frame of CMD push a rank page\n"
                 "                          (312) of one friend with that classic distance and picture\n"
                 "  --demo-account          answer a logged-in client's requests for a demo account:\n"
                 "                          400 (3 of 5 wings regenerating, one spent by a start),\n"
                 "                          114, 601 (two marquee notices, three login notices: a text,\n"
                 "                          a picture and a web page; two mailbox notices), 116\n"
                 "                          (three items), 124 (two pets, last page), 110 (1500\n"
                 "                          coins, 30 crystals, 3 wings, 4 login days), 118, 112, 140,\n"
                 "                          142 and 680 (see below), 677 (one share\n"
                 "                          status), 138 (one mount), 120 (two roles and the score\n"
                 "                          parameters), 147 (one background), 204 (no mails), 210\n"
                 "                          (the mail count), 300 (35 friends in rank types 0 and 1,\n"
                 "                          friend07 refusing hearts, the page of 30 pushed as 312),\n"
                 "                          310 (the player's own record and friends by open id),\n"
                 "                          130 (status marks: the own record follows them), 402\n"
                 "                          (hearts: 0, 4 for friend07), 566 and 568 (two sent\n"
                 "                          challenges and one received, pushed as 578 and 579\n"
                 "                          before the answer; a finished one whose reward 574\n"
                 "                          takes is settled, paid and reported no more), 539\n"
                 "                          (one world match), 532 (world match status), 306 (the\n"
                 "                          position); after 110 it pushes\n"
                 "                          a weekly rank (303) and a daily report (711); after each\n"
                 "                          accepted login it pushes the shop activities (730: a sale\n"
                 "                          of 3001 at 80 %% and 3002 at 50 %%, gift box 10001 with\n"
                 "                          3001 x2 and 9999 x1, from an hour before the server time to\n"
                 "                          a day after it); 126 as --demo-config, but from the demo\n"
                 "                          catalogue the shipped tables hold (shop items, pets 1, 2,\n"
                 "                          24 and 25, mount levels 1-10, parameters of mounts 4-8,\n"
                 "                          mount 1 at most level 12, login rewards of days 1-7; the\n"
                 "                          cached kinds' md5 \"c4\" x 15 + the kind as two hex digits)\n"
                 "                          What the account gains goes out before the answer as the\n"
                 "                          attribute notification (4) with the purse (and the wings\n"
                 "                          when hearts came) and the new counts of the props gained:\n"
                 "                          a granted purchase (its price; coin packs 4001-4005 add\n"
                 "                          1000, 5500, 12000, 26000 or 70000 coins, heart packs\n"
                 "                          5001-5005 add 5, 12, 30, 65 or 140 wings), the activity\n"
                 "                          reward, a pet's harvest (140, action 4), a paid draw\n"
                 "                          (--point-mall) and a taken mail bonus (212); a paid\n"
                 "                          exchange is preceded by the role, mount or pet it brings\n"
                 "  --login-days N          with --demo-account, the consecutive login days of the\n"
                 "                          attributes (110, attribute 12; default 4, 0 no login reward)\n"
                 "  --daily-report 0|1      with --demo-account, send the daily report (711) after the\n"
                 "                          attributes (default 0)\n"
                 "  --week-rank-announce 0|1  with --demo-account, whether the weekly rank (303) asks the\n"
                 "                          game to open the weekly page (default 0)\n"
                 "  --week-rank-place N     with --demo-account, the player's place in last week's\n"
                 "                          classic list: 0 gold, 1 silver (default), 2 bronze\n"
                 "  --point-mall POINTS     with --demo-account, POINTS points (attribute 56) and the\n"
                 "                          points mall's three offers after the attributes; draws (140\n"
                 "                          action 3, 17 points) and exchanges (118 of 9001-9003) are\n"
                 "                          paid with them\n"
                 "  --activity-points N     with --demo-account, the activity points of the attributes\n"
                 "                          (110, attribute 16; default 0)\n"
                 "  --purchase-result ITEM:RESULT  with --demo-account, answer purchases (118) of ITEM\n"
                 "                          (0: any other item) by 119 with RESULT (repeatable; default\n"
                 "                          0); a bought item comes back as an item pile (22) holding\n"
                 "                          the item id with the count bought\n"
                 "  --purchase-pet ITEM:TYPE  with --demo-account, a bought ITEM hatches a pet of TYPE:\n"
                 "                          the reply's last pile (21), pet ids from 201\n"
                 "  --select-result N       with --demo-account, answer choices of role, mount, pet and\n"
                 "                          background (112) by 113 with N (default 0); an accepted\n"
                 "                          background choice is followed by the attribute notification\n"
                 "                          (4) carrying attribute 65\n"
                 "  --active-reward ITEM:AMOUNT  with --demo-account, the activity reward (140, action\n"
                 "                          0) answered by 141 with the value ITEM << 16 | AMOUNT (both\n"
                 "                          at most 65535; default 9999:500, 500 coins)\n"
                 "  --active-reward-result N  with --demo-account, the activity reward's result\n"
                 "  --task-result N         with --demo-account, answer task rewards (142) by 143 with N\n"
                 "  --invite-reward KIND:ITEM:COUNT  with --demo-account, answer invitations (680) by 681\n"
                 "                          with that reward (kind 0 wings, 1 coins, 2 an item, 3 a pet,\n"
                 "                          4 a mount; default 0:0:2) and the invitations counted so far\n"
                 "  --invite-result N       with --demo-account, the invitations' result\n"
                 "  --attribute-after CMD:N:ID:VALUE  after the N-th frame of CMD push the attribute\n"
                 "                          notification (4) of one basic pile (20) holding attribute ID\n"
                 "                          = VALUE (56 the match points, 65 the background, ...)\n"
                 "  --coin-bonus N          with --demo-account, answer settlements (114) with the\n"
                 "                          coin bonus percent N (attribute 50 of the run result pile)\n"
                 "  --share-result N        with --demo-account, answer the share reports 671 (a\n"
                 "                          show-off) and 675 (a friend passed) with result N; the log\n"
                 "                          shows each report's kind, content and target account\n"
                 "  --overtake OPENID:NAME:SCORE:URL  a friend the run passes (repeatable): each start of\n"
                 "                          a run (400 spending a wing) is followed by the players the\n"
                 "                          run can overtake (319), each settlement (114) preceded by\n"
                 "                          the friends passed (318, the first three)\n"
                 "  --achievement ID:LEVEL:VALUE  an achievement of kind 1 that each settlement raises\n"
                 "                          to LEVEL (1-4) with VALUE: the own record, pushed as a rank\n"
                 "                          page (312) after each start of a run, holds it at LEVEL-1;\n"
                 "                          each settlement (114) is preceded by the achievement\n"
                 "                          notification (700) with LEVEL\n"
                 "  --own-best N            with --demo-account, the player's own best score in both\n"
                 "                          game modes; the own record follows each start of a run\n"
                 "                          (400 spending a wing) as a rank page (312)\n"
                 "  --match-apply RESULT[,LIMIT]  answer world match applications (530) by 531 with\n"
                 "                          RESULT and the wait LIMIT in seconds (default 0); with\n"
                 "                          --demo-account a granted one takes the arena's stake and\n"
                 "                          pushes the coins and crystals left (4); a reward taken\n"
                 "                          (541) pays a won match's prize and win points (4)\n"
                 "  --match-rival found|fail  after each granted application push the match\n"
                 "                          notification (536): rival stranger01 in match 4242, or -1\n"
                 "  --match-rivals ID:NAME[:URL],...  granted applications find these rivals in turn\n"
                 "                          (match 4242 up), the last one repeating; URL is the\n"
                 "                          rival's picture address (none without it)\n"
                 "  --match-status-walk STEP,...  answer the world match status (532) step by step, the\n"
                 "                          last step repeating: 'wait' (result 1), 'ready' (state 2\n"
                 "                          with the match information), 'ended' (state 3, the run\n"
                 "                          is over), 'settled:V' (state 4, first outcome value V),\n"
                 "                          'counted' (state 4, the run's reported score against the\n"
                 "                          rival's 1500 decides), 'refuse:N' (result N); with\n"
                 "                          --demo-account the walk is ready,ended,ended,counted\n"
                 "  --match-results-due N   answer the world match history (539) with N matches whose\n"
                 "                          rewards are still due (match ids 2001 up, rivals due01 up)\n"
                 "  --nearby-after CMD:N:COUNT[:URL]  after the N-th frame of CMD push COUNT (at most\n"
                 "                          30) nearby players (313) near01 up, their pictures under\n"
                 "                          URL/near01 and so on when given\n"
                 "  --nearby-gone-after CMD:N:ID,...  after the N-th frame of CMD push the nearby\n"
                 "                          players gone (315) with those open ids (at most 30)\n"
                 "  --nearby-reload-after CMD:N:V  after the N-th frame of CMD push the nearby reload\n"
                 "                          (317) with value V: the game empties its nearby list\n"
                 "  --activity-after CMD:N:WHAT  after the N-th frame of CMD push the activity\n"
                 "                          notification (730): WHAT 'demo' the demo activities at the\n"
                 "                          server time, 'none' an empty list\n"
                 "  --passing-gift-box S:E  the activities after each login also hold a second gift box\n"
                 "                          (10002) that starts S and ends E seconds after the server\n"
                 "                          time: its row comes to the front of the shop list and goes\n"
                 "  --demo-config           answer 126 (configuration by kind, start and page size) by\n"
                 "                          127 with a small set for each kind 0-11, lastPage on the\n"
                 "                          last page; the cached kinds 1, 2, 3, 4, 8 and 9 carry the\n"
                 "                          md5 \"a5\" x 15 + the kind as two hex digits, and a request\n"
                 "                          carrying it is answered with result 1 and no records\n"
                 "  --config-shop N         the configuration's shop holds N items (3001, 3002, ...)\n"
                 "  --config-md5 KIND:MD5   the md5 text of KIND, at most 32 characters (empty: never\n"
                 "                          answered with result 1)\n"
                 "  --config-fault KIND:START:FAULT  126 of KIND from record START (or 'all' pages)\n"
                 "                          meets FAULT: 'unanswered', 'failed' (result -1, no\n"
                 "                          records) or 'empty' (result 0, no records, lastPage 0)\n"
                 "                          (repeatable; the config flags imply --demo-config)\n"
                 "  --mails TYPE:N          answer 204 for mail type TYPE with N mails, page by page,\n"
                 "                          and count them in 210 (repeatable; other types get an\n"
                 "                          empty list)\n"
                 "  --demo-mailbox          answer 204, 210, 406 and 212 from a mailbox of 25 heart\n"
                 "                          mails from the demo friends and 2 bonus mails (coins, wings);\n"
                 "                          a taken mail leaves the mailbox\n"
                 "  --mail-hearts N         the demo mailbox's heart mails (implies --demo-mailbox)\n"
                 "  --mail-bonuses N        the demo mailbox's bonus mails (implies --demo-mailbox)\n"
                 "  --thief DIST            precede every start of a run (400) with the attribute\n"
                 "                          notification (4) of a thief pile (70): the thief shows up\n"
                 "                          after DIST metres, runs 150 px/s slower than the player,\n"
                 "                          sprints away once (always) and is worth 1000 points\n"
                 "  --thief-reward KIND:N   the thief's reward: kind 2 gives N (2, 4 or 6) diamonds, any\n"
                 "                          other kind N points (implies a thief at 60 m without --thief)\n"
                 "  --friend-pictures URL   with --demo-account, the demo friends' pictures lie under\n"
                 "                          URL/friend01 and so on, and a run's start names the demo\n"
                 "                          friends with them as the players it may overtake (319)\n"
                 "  --demo-pictures DIR     with --demo-account, serve the demo friends' pictures\n"
                 "                          over HTTP on 127.0.0.1: the PNG files face1.png,\n"
                 "                          face2.png, ... of DIR in turn, friend01 the first;\n"
                 "                          the web notice's page, the picture notice's detail\n"
                 "                          page and its picture (DIR's notice1.png, unless\n"
                 "                          --notice-picture names another) are served there too\n"
                 "                          (without it neither notice names an address)\n"
                 "  --notice-picture URL    with --demo-account, the picture notice's picture address\n"
                 "                          (default none); the log shows each shown-notice report\n"
                 "                          (603) with its kind and id\n"
                 "  --no-notices            answer 601 with no notices\n"
                 "  --byte-by-byte          write one byte at a time\n"
                 "  --lifetime-ms N         stop after N ms (default 120000)\n");
}

// Accepts text only if strtoll used all of it: end == text means there was no number at all, as
// for an empty text, and a character left over, as in "12x", fails too. Base 0 follows the C
// prefixes, so "0x190" is 400, but "010" is 8. Numbers beyond long long are clamped to its limits
// and still count as parsed, so callers check the range they need.
bool ParseNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 0);
    return end != text && *end == '\0';
}

// "A:B" or "A:B:C" into numbers and an optional trailing text.
bool SplitPair(const std::string& text, long long& first, std::string& rest) {
    // Cuts at the first colon and leaves later colons in rest, so calls can be chained: "120:2:7"
    // gives 120 and "2:7", and a second call on that gives 2 and "7". An empty rest, as in "120:",
    // is accepted. rest is written before the number is read from text, so the two must not be the
    // same string, and rest may have changed even when the result is false.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    rest = text.substr(colon + 1);
    return ParseNumber(text.substr(0, colon).c_str(), first);
}

// The nearby pushes, each "CMD:N:WHAT" sent after the N-th frame of CMD: --nearby-after pushes
// WHAT demo neighbours (313, with pictures under the URL after a further colon), --nearby-gone-after
// the players gone of the comma-separated open ids WHAT (315), --nearby-reload-after the reload (317,
// WHAT its value).
bool ParseNearbyPush(testpeers::GameServerPeer& peer, const std::string& option, const std::string& value) {
    using testpeers::GameServerPeerSocial;
    // With "110:1:5:URL" the first split gives afterCmd 110 and "1:5:URL", the second nth 1 and
    // what "5:URL". Frames are counted from 1, so an nth of 0 is refused. The checks against
    // 0xFFFFFFFF make the casts to uint32_t below lossless.
    long long afterCmd = 0, nth = 0;
    std::string afterNth, what;
    if (!SplitPair(value, afterCmd, afterNth) || !SplitPair(afterNth, nth, what) || afterCmd < 0 ||
        afterCmd > 0xFFFFFFFFLL || nth <= 0 || nth > 0xFFFFFFFFLL) {
        return false;
    }
    const auto cmd = static_cast<uint32_t>(afterCmd);
    const auto n = static_cast<uint32_t>(nth);
    if (option == "--nearby-gone-after") {
        std::vector<std::string> ids;
        // Taking the end of the text where there is no further comma lets the last id go through
        // the same code. For "a,b" start goes 0, 2 and 4, which is past the size 3 and ends the
        // loop. An empty text still yields one id, the empty one.
        for (size_t start = 0; start <= what.size();) {
            const size_t comma = std::min(what.find(',', start), what.size());
            ids.push_back(what.substr(start, comma - start));
            start = comma + 1;
        }
        if (ids.empty() || ids.size() > GameServerPeerSocial::kMaxNearbyGone) {
            return false;
        }
        peer.PushAfter(cmd, n, GameServerPeerSocial::kNearbyGoneNotify,
                       GameServerPeerSocial::NearbyGoneBody(ids));
        return true;
    }
    long long number = 0;
    std::string pictures;
    // Without a colon this is npos, and substr(0, npos) below is then the whole text.
    const size_t colon = what.find(':');
    if (!ParseNumber(what.substr(0, colon).c_str(), number) || number < 0 || number > 0xFFFFFFFFLL) {
        return false;
    }
    // Of the two options left, the reload takes a bare number, so a further colon makes the option
    // bad. The push is already registered when false is returned, but main then exits before it
    // starts the peer.
    if (option == "--nearby-reload-after") {
        peer.PushAfter(cmd, n, GameServerPeerSocial::kNearbyReloadNotify,
                       GameServerPeerSocial::NearbyReloadBody(static_cast<uint32_t>(number)));
        return colon == std::string::npos;
    }
    // This limit is for neighbours only, which is why it stands after the reload branch, whose
    // value may be any 32-bit number.
    if (number > 30) {
        return false;
    }
    // pictures stays empty without a second part, which means neighbours without picture
    // addresses. The address is all the text after the first colon, so it may hold colons itself.
    if (colon != std::string::npos) {
        pictures = what.substr(colon + 1);
    }
    peer.PushAfter(cmd, n, GameServerPeerSocial::kNearbyPlayersNotify,
                   testpeers::GameServerPeerCodec::NearbyRankNotifyBody(
                       GameServerPeerSocial::DemoNeighbours(static_cast<uint32_t>(number), pictures),
                       testpeers::GameServerPeerCodec::kVersion));
    return true;
}

// The world match knobs (--match-apply, --match-rival, --match-rivals, --match-status-walk,
// --match-results-due).
bool ParseWorldMatchOption(testpeers::GameServerPeer& peer, const std::string& option, const std::string& value) {
    // Main sends five options here. Four are told apart by name and return from their own branch;
    // what is left is taken to be --match-status-walk. An option newly routed here therefore needs
    // its own branch before that last part, or its value is read as a list of steps. False means a
    // value main should report as bad.
    long long number = 0;
    if (option == "--match-apply") {
        // The wait is optional: "0,30" gives result 0 and a limit of 30, while "0" alone keeps the
        // limit at 0. A comma with nothing after it is refused, since ParseNumber does not take an
        // empty text.
        const size_t comma = value.find(',');
        long long limit = 0;
        if (!ParseNumber(value.substr(0, comma).c_str(), number) ||
            (comma != std::string::npos && !ParseNumber(value.substr(comma + 1).c_str(), limit))) {
            return false;
        }
        peer.SetMatchApply(static_cast<int32_t>(number), static_cast<int32_t>(limit));
        return true;
    }
    if (option == "--match-rival") {
        if (value != "found" && value != "fail") {
            return false;
        }
        peer.SetMatchRival(value == "found");
        return true;
    }
    if (option == "--match-rivals") {
        // ID:NAME[:URL],... : the URL is the rest of the item, colons included.
        std::vector<testpeers::PeerMatchRival> rivals;
        size_t start = 0;
        // The bound includes the size so that a trailing comma gives an empty last item, which the
        // check for the name's colon then refuses. Commas part the rivals, so a picture address
        // holding one would be cut there.
        while (start <= value.size()) {
            const size_t comma = value.find(',', start);
            const std::string item =
                value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const size_t nameAt = item.find(':');
            // The open id must not be empty and a colon must follow it. The name may be empty:
            // "r1:" passes.
            if (nameAt == 0 || nameAt == std::string::npos) {
                return false;
            }
            // For "r1:Ann:URL" nameAt is 2 and urlAt 6, so the name is the 3 characters from index
            // 3 and the address starts at index 7. With no second colon the name runs to the end
            // of the item and the address stays empty.
            const size_t urlAt = item.find(':', nameAt + 1);
            testpeers::PeerMatchRival rival;
            // The match ids follow the position in the list: the first rival gets 4242, the second
            // 4243.
            rival.matchId = static_cast<uint32_t>(4242 + rivals.size());
            rival.openId = item.substr(0, nameAt);
            rival.nickName = item.substr(nameAt + 1, urlAt == std::string::npos ? std::string::npos : urlAt - nameAt - 1);
            rival.headUrl = urlAt == std::string::npos ? "" : item.substr(urlAt + 1);
            // The lengths are counted in bytes, so a name in UTF-8 reaches its limit with fewer
            // than 127 characters once it leaves ASCII. A longer text is refused here and not cut.
            if (rival.openId.size() > 63 || rival.nickName.size() > 127 || rival.headUrl.size() > 511) {
                return false;
            }
            rivals.push_back(rival);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        peer.SetMatchRivals(rivals);
        return true;
    }
    if (option == "--match-results-due") {
        if (!ParseNumber(value.c_str(), number) || number < 0 || number > 64) {
            return false;
        }
        std::vector<testpeers::PeerMatchItem> due;
        // Counting from 1 makes the first match 2001 with rival due01. The first value of the
        // player's run is i % 2, so it alternates: 1 for match 2001, 0 for 2002, 1 for 2003. A
        // count of 0 leaves the list empty and still sets it as the history.
        for (long long i = 1; i <= number; ++i) {
            testpeers::PeerMatchItem match;
            match.matchId = static_cast<uint64_t>(2000 + i);
            match.matchLevel = 1;
            // The result, the player's run (score, a value, distance, a value), then the rival's.
            match.values1 = {static_cast<uint32_t>(i % 2), 15000, 0, 1600, 0};
            match.values2 = {12000, 0, 1350, 0, 12000, 3, 0, 0, 7};
            // Pads to two digits, so that 9 gives due09 and 10 gives due10.
            match.openId = (i < 10 ? "due0" : "due") + std::to_string(i);
            match.nickName = "Due " + std::to_string(i);
            due.push_back(match);
        }
        peer.SetMatchHistory(due);
        return true;
    }
    // Each word of the list becomes one step, in order. The walk reaches the peer only when the
    // whole list was understood; an unknown word on the way returns false and sets nothing.
    std::vector<testpeers::PeerMatchStep> steps;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t comma = value.find(',', start);
        const std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        testpeers::PeerMatchStep step;
        if (item == "wait") {
            step.result = 1;
        } else if (item == "ready") {
            step.result = 0;
            step.state = 2;
            step.rewards = 1;
        } else if (item == "ended") {
            step.result = 0;
            step.state = 3;
            step.rewards = 1;
        } else if (item == "counted") {
            // This step is taken whole from the world match class, because its outcome is worked
            // out from the run's score and cannot be written down here.
            step = testpeers::GameServerPeerWorldMatch::CountedStep();
        } else if (item.rfind("settled:", 0) == 0 && ParseNumber(item.c_str() + 8, number) && number >= 0) {
            // Skipping the 8 characters of "settled:" leaves the number, so "settled:2" gives
            // state 4 with 2 as the first outcome value. The other outcome values and the rewards
            // stay as the step type initialises them.
            step.result = 0;
            step.state = 4;
            step.outcome[0] = static_cast<uint32_t>(number);
        } else if (item.rfind("refuse:", 0) == 0 && ParseNumber(item.c_str() + 7, number)) {
            // Negative numbers are welcome here, unlike in "settled:", because a refusal is a
            // signed result: "refuse:-3" gives -3.
            step.result = static_cast<int32_t>(number);
        } else {
            // An empty word ends here too, so an empty value and a trailing comma as in "ready,"
            // are both refused.
            return false;
        }
        steps.push_back(step);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    peer.SetMatchStatusWalk(steps);
    return true;
}


} // namespace


// Works in three stages: read the flags, apply what had to wait for all of them, then start the
// peer and poll it. A flag that stands alone goes straight to a setter of the peer; one that is
// combined with others or may be changed by a later flag is kept in a local until the first stage
// is over. Returns 2 for bad usage, 1 when the pictures or the port cannot be served, and 0 after
// --help or a normal end.
int main(int argc, char** argv) {
    testpeers::GameServerPeer peer;
    testpeers::PeerLoginReply login;
    long long lifetimeMs = 120000;
    // The configuration flags edit the demo set.
    constexpr long long kMaxShopItems = 100000;
    // The demo account's configuration is the catalogue, whatever the flags' order.
    bool demoAccount = false;
    // A pass of its own ahead of the real one, because --config-shop and --config-md5 edit config
    // as they are read. If the base set were chosen only on meeting --demo-account, edits made by
    // earlier flags would be lost.
    for (int i = 1; i < argc; ++i) {
        demoAccount = demoAccount || std::strcmp(argv[i], "--demo-account") == 0;
    }
    testpeers::PeerConfigSet config = demoAccount ? testpeers::GameServerPeerConfig::DemoCatalogue()
                                                  : testpeers::GameServerPeerConfig::DemoSet();
    // (afterCmd, nth, demo activities or none), pushed at the server time the flags leave.
    std::vector<std::tuple<uint32_t, uint32_t, bool>> activityPushes;
    // Set by each configuration flag. config always holds a set, so this flag is what tells
    // whether the set should be handed to the peer.
    bool configChanged = false;
    bool demoMailbox = false;
    // The counts of the demo mailbox, used once --demo-mailbox or one of the two count flags has
    // asked for it.
    long long mailHearts = 25;
    long long mailBonuses = 2;
    std::vector<std::pair<uint32_t, testpeers::Bytes>> pushes;
    // One --flood flag: count empty frames of cmd under the same sequence. The flag can be
    // repeated, and the floods go out in the order they were given.
    struct FloodSpec {
        uint32_t cmd;
        uint32_t count;
        uint32_t sequence;
    };
    std::vector<FloodSpec> floods;
    uint32_t laterLoginsAccepted = 0;
    int32_t laterLoginResult = 0; // 0: every login gets the login reply
    bool thief = false;
    testpeers::PeerThief thiefSettings;
    // Kept apart from the result because 0 is a result one may ask for, so the number alone cannot
    // say whether the flag was given.
    bool refuseRoleList = false;
    int32_t roleListResult = 0;
    std::vector<testpeers::PeerOvertaken> overtaken;
    // The activity reward and the invitation reward are set whole once the flags are read.
    int32_t activeResult = 0;
    // The reward travels as one value, item << 16 | amount. The defaults 9999 and 500 make
    // 655294464 + 500 = 655294964.
    uint32_t activeItem = 9999;
    uint32_t activeAmount = 500;
    testpeers::PeerInviteReward invite{0, 0, 0, 2};
    std::string demoPictures;
    // Remembers that the address came from a flag, so that --demo-pictures does not replace it
    // with its own afterwards.
    bool noticePictureSet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The flags that take no value come first, each leaving the round with continue or return.
        // A new flag without a value belongs here: below the next check it would swallow the
        // following argument or be refused at the end of the line.
        if (option == "--help") {
            Usage();
            return 0;
        }
        if (option == "--byte-by-byte") {
            peer.SetByteByByte(true);
            continue;
        }
        // Sets the account up at once, on the peer; the configuration catalogue is set here as
        // well, so it is in place even when no configuration flag follows. An edited set replaces
        // it after the loop.
        if (option == "--demo-account") {
            peer.UseDemoAccount();
            peer.UseDemoCatalogue();
            continue;
        }
        if (option == "--no-notices") {
            peer.SetNotices({});
            continue;
        }
        if (option == "--demo-mailbox") {
            demoMailbox = true;
            continue;
        }
        if (option == "--demo-config") {
            configChanged = true;
            continue;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, so negative numbers such
        // as -16 need no special form.
        const std::string value = argv[++i];
        long long number = 0;
        std::string rest;
        bool ok = true;
        // The pattern of this chain: the name is compared first, then the value is parsed inside
        // the condition. If the parse fails, the branch is not taken, no other name matches
        // either, and the last else reports the option as bad. Inside a branch number, and rest
        // after a SplitPair, are therefore valid, and ok is true until a further check clears it.
        if (option == "--login-result" && (ok = ParseNumber(value.c_str(), number))) {
            login.result = static_cast<int32_t>(number);
        } else if (option == "--login-message") {
            login.message = value;
        } else if (option == "--redirect") {
            // A shorthand for result and text in one flag. It shares both fields with
            // --login-result and --login-message, so of these flags the one given last decides.
            login.result = -14;
            login.message = value;
        } else if (option == "--role-list-result" && (ok = ParseNumber(value.c_str(), number))) {
            // Only noted here and carried out after the loop, since the refusal depends on the
            // reply version, which a later flag may still change.
            refuseRoleList = true;
            roleListResult = static_cast<int32_t>(number);
        } else if (option == "--kick-after" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0, code = 0;
            std::string codeText;
            // "120:1:5" means the kick-off with reason 5 after the first frame of 120. Like many
            // branches below, this one calls the peer even when ok has become false; that has no
            // effect, because main returns 2 before the peer is started.
            ok = SplitPair(rest, nth, codeText) && ParseNumber(codeText.c_str(), code) && nth > 0;
            peer.KickOffAfter(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                              static_cast<int32_t>(code));
        } else if (option == "--start-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetStartResult(static_cast<int32_t>(number));
        } else if (option == "--heart-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetSendHeartResult(static_cast<int32_t>(number));
        } else if (option == "--status-mark-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetStatusMarkResult(static_cast<int32_t>(number));
        } else if (option == "--match-status-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetMatchStatusResult(static_cast<int32_t>(number));
        } else if (option == "--challenge-result" && (ok = SplitPair(value, number, rest))) {
            long long result = 0;
            // The peer call stands last in the chain, so it runs only with numbers that fit its
            // types, and its own answer decides whether the command is one that can be given a
            // result.
            ok = ParseNumber(rest.c_str(), result) && number >= 0 && number <= 0xFFFFFFFFLL &&
                 result >= -0x80000000LL && result <= 0x7FFFFFFFLL &&
                 peer.SetChallengeResult(static_cast<uint32_t>(number), static_cast<int32_t>(result));
        } else if (option == "--match-apply" || option == "--match-rival" || option == "--match-rivals" ||
                   option == "--match-status-walk" || option == "--match-results-due") {
            ok = ParseWorldMatchOption(peer, option, value);
        } else if (option == "--hearts-after" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0, hearts = 0;
            std::string heartsText;
            // The count starts at 1, so an nth of 0 is refused. "400:2:5" sets the hearts to 5
            // after the second frame of 400.
            ok = SplitPair(rest, nth, heartsText) && ParseNumber(heartsText.c_str(), hearts) && nth > 0 &&
                 hearts >= 0 && hearts <= 0xFFFFFFFFLL;
            peer.PushHeartsAfter(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                                 static_cast<uint32_t>(hearts));
        } else if (option == "--activity-after" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0;
            std::string what;
            ok = SplitPair(rest, nth, what) && nth > 0 && number >= 0 && number <= 0xFFFFFFFFLL &&
                 nth <= 0xFFFFFFFFLL && (what == "demo" || what == "none");
            // Stored instead of pushed, because the demo activities are built around the server
            // time and --server-time may come later on the line.
            activityPushes.emplace_back(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                                        what == "demo");
        } else if (option == "--passing-gift-box" && (ok = SplitPair(value, number, rest))) {
            long long endIn = 0;
            // Both numbers count seconds from the server time: "30:90" is a gift box that appears
            // after 30 seconds and is gone after 90. The end must lie after the start, and its
            // upper limit therefore bounds the start too.
            ok = ParseNumber(rest.c_str(), endIn) && number >= 0 && endIn > number && endIn <= 0xFFFFFFFFLL;
            peer.PushPassingGiftBox(static_cast<uint32_t>(number), static_cast<uint32_t>(endIn));
        } else if (option == "--super-vip" && (ok = ParseNumber(value.c_str(), number))) {
            login.superVipFlag = static_cast<uint32_t>(number);
        } else if (option == "--sequence-start" && (ok = ParseNumber(value.c_str(), number))) {
            login.sequenceStart = static_cast<uint32_t>(number);
        } else if (option == "--login-open-id") {
            peer.SetLoginReplyOpenId(value);
        } else if (option == "--server-time" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetServerTime(static_cast<uint64_t>(number));
        } else if (option == "--reply" && (ok = SplitPair(value, number, rest))) {
            long long replyCmd = 0;
            std::string hex;
            ok = SplitPair(rest, replyCmd, hex);
            const testpeers::Bytes body = testpeers::GameServerPeerCodec::FromHex(hex);
            // An empty body is accepted only if the hex text was empty as well. "400:401:"
            // therefore answers with an empty body, while a text that yields no bytes is a bad
            // option and does not pass for an empty answer.
            ok = ok && (hex.empty() || !body.empty());
            peer.SetReply(static_cast<uint32_t>(number), static_cast<uint32_t>(replyCmd), body);
        } else if (option == "--no-reply" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetNoReply(static_cast<uint32_t>(number));
        } else if (option == "--delay" && (ok = SplitPair(value, number, rest))) {
            long long frames = 0;
            ok = ParseNumber(rest.c_str(), frames);
            peer.DelayReplies(static_cast<uint32_t>(number), static_cast<uint32_t>(frames));
        } else if (option == "--duplicate" && (ok = SplitPair(value, number, rest))) {
            long long next = 0;
            ok = ParseNumber(rest.c_str(), next);
            peer.AnswerWithDuplicate(static_cast<uint32_t>(number), static_cast<uint32_t>(next));
        } else if (option == "--close-after" && (ok = ParseNumber(value.c_str(), number))) {
            peer.CloseAfterFrames(static_cast<uint32_t>(number));
        } else if (option == "--close-after-command" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0;
            // N counts the frames of this command alone, from 1, whereas --close-after counts the
            // frames of the connection.
            ok = ParseNumber(rest.c_str(), nth) && nth > 0;
            peer.CloseAfterCommand(static_cast<uint32_t>(number), static_cast<uint32_t>(nth));
        } else if (option == "--refuse-logins-after" && (ok = SplitPair(value, number, rest))) {
            long long result = 0;
            // Only a negative result will do: 0 in laterLoginResult means that later logins are
            // not refused. The text is not taken here but after the loop, so --login-message may
            // follow this flag.
            ok = ParseNumber(rest.c_str(), result) && result < 0;
            laterLoginsAccepted = static_cast<uint32_t>(number);
            laterLoginResult = static_cast<int32_t>(result);
        } else if (option == "--reply-version" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetReplyVersion(static_cast<uint16_t>(number));
        } else if (option == "--push" && (ok = SplitPair(value, number, rest))) {
            const testpeers::Bytes body = testpeers::GameServerPeerCodec::FromHex(rest);
            ok = rest.empty() || !body.empty();
            // Kept for the polling loop, which sends it once per login read; nothing is sent at
            // this point. The same holds for the floods.
            pushes.emplace_back(static_cast<uint32_t>(number), body);
        } else if (option == "--flood" && (ok = SplitPair(value, number, rest))) {
            long long count = 0, sequence = 0;
            std::string afterCount;
            // The sequence is optional, and the missing colon tells: "160:1000" fails this split,
            // so the whole rest is read as the count and the sequence stays 0. "160:1000:7" splits
            // into 1000 and "7". A broken count as in "x:7" fails the split too and then also
            // fails as a number.
            if (SplitPair(rest, count, afterCount)) {
                ok = ParseNumber(afterCount.c_str(), sequence);
            } else {
                ok = ParseNumber(rest.c_str(), count);
            }
            // The upper limit keeps one flag to a million frames per login; the other bounds make
            // the casts below exact.
            ok = ok && number >= 0 && count > 0 && count <= 1000000 && sequence >= 0 && sequence <= UINT32_MAX;
            floods.push_back({static_cast<uint32_t>(number), static_cast<uint32_t>(count),
                              static_cast<uint32_t>(sequence)});
        } else if (option == "--rank-friend" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0, distance = 0;
            std::string afterNth, openIdRest, url;
            // For "310:1:f1:900:URL" this split gives nth 1 and "f1:900:URL". The open id is text
            // and not a number, so SplitPair cannot take it off and it is cut by hand at the next
            // colon.
            ok = SplitPair(rest, nth, afterNth) && nth > 0;
            const size_t colon = afterNth.find(':');
            ok = ok && colon != std::string::npos && colon > 0;
            if (ok) {
                const std::string openId = afterNth.substr(0, colon);
                // The distance is parsed from what follows the open id, and the rest is the
                // address with its own colons. The colon after the distance is required, but
                // nothing need follow it: "900:" gives a friend without a picture.
                ok = SplitPair(afterNth.substr(colon + 1), distance, url) && distance > 0;
                testpeers::PeerRankPlayer friendEntry;
                friendEntry.openId = openId;
                friendEntry.distance = static_cast<uint32_t>(distance);
                friendEntry.headUrl = url;
                // The option has no field for a name, so the open id serves as the nickname.
                friendEntry.nickName = openId;
                peer.PushRankPageAfter(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                                       {friendEntry});
            }
        } else if (option == "--run-replies" && (ok = SplitPair(value, number, rest))) {
            long long bonus = 0;
            ok = ParseNumber(rest.c_str(), bonus);
            testpeers::PeerTicketReply ticket;
            ticket.wings = static_cast<uint32_t>(number);
            // Both answers are set together: number is the wings in the reply to a start, bonus
            // the percentage in the reply to a settlement.
            peer.SetRunReplies(ticket, static_cast<uint32_t>(bonus));
        } else if (option == "--push-after" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0, pushCmd = 0;
            std::string afterNth, hex;
            // Takes four parts off one after the other: "110:1:2:HEX" pushes command 2 with the
            // body HEX after the first frame of 110. The body follows the rule of --reply, so an
            // empty one needs an empty hex text.
            ok = SplitPair(rest, nth, afterNth) && SplitPair(afterNth, pushCmd, hex);
            const testpeers::Bytes body = testpeers::GameServerPeerCodec::FromHex(hex);
            ok = ok && nth > 0 && (hex.empty() || !body.empty());
            peer.PushAfter(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                           static_cast<uint32_t>(pushCmd), body);
        } else if (option == "--nearby-after" || option == "--nearby-gone-after" ||
                   option == "--nearby-reload-after") {
            ok = ParseNearbyPush(peer, option, value);
        } else if ((option == "--mail-hearts" || option == "--mail-bonuses") &&
                   (ok = ParseNumber(value.c_str(), number))) {
            // One branch serves both counts. Either flag switches the mailbox on, and the count
            // not given keeps its default of 25 or 2. A count of 0 is valid and leaves that kind
            // of mail out.
            ok = number >= 0 && number <= 1000;
            (option == "--mail-hearts" ? mailHearts : mailBonuses) = number;
            demoMailbox = true;
        } else if (option == "--mails" && (ok = SplitPair(value, number, rest))) {
            long long count = 0;
            ok = ParseNumber(rest.c_str(), count) && number >= 0 && number <= 0xFFFFFFFFLL && count >= 0 &&
                 count <= 0xFFFFFFFFLL;
            peer.SetMails(static_cast<uint32_t>(number), static_cast<uint32_t>(count));
        } else if (option == "--config-shop" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= kMaxShopItems;
            // Replaces the items of the base set instead of adding to them, so 0 gives an empty
            // shop. The loop also tests ok, so that a number beyond kMaxShopItems builds nothing
            // before it is refused.
            config.shopItems.clear();
            for (long long n = 0; ok && n < number; ++n) {
                config.shopItems.push_back(
                    testpeers::GameServerPeerConfig::ShopItem(static_cast<uint32_t>(n)));
            }
            configChanged = true;
        } else if (option == "--config-md5" && (ok = SplitPair(value, number, rest))) {
            // The kind is used as an index into md5 below, so it must be checked from both sides
            // first. An empty md5 text is valid and has a meaning of its own, as the usage text
            // tells.
            ok = number >= 0 && number < testpeers::GameServerPeerConfig::kKinds && rest.size() <= 32;
            if (ok) {
                config.md5[static_cast<size_t>(number)] = rest;
            }
            configChanged = true;
        } else if (option == "--config-fault" && (ok = SplitPair(value, number, rest))) {
            const size_t colon = rest.find(':');
            long long start = 0;
            const std::string startText = rest.substr(0, colon);
            const std::string faultText = colon == std::string::npos ? "" : rest.substr(colon + 1);
            // None stands for a word that is not known, and the check below refuses it. A missing
            // second colon leaves faultText empty and so ends the same way.
            const testpeers::PeerConfigFault fault =
                faultText == "unanswered" ? testpeers::PeerConfigFault::Unanswered
                : faultText == "failed"   ? testpeers::PeerConfigFault::Failed
                : faultText == "empty"    ? testpeers::PeerConfigFault::EmptyPage
                                          : testpeers::PeerConfigFault::None;
            ok = fault != testpeers::PeerConfigFault::None && number >= 0 && number <= 0xFFFFFFFFLL &&
                 (startText == "all" ||
                  (ParseNumber(startText.c_str(), start) && start >= 0 && start < 0xFFFFFFFFLL));
            // "2:0:failed" makes the page of kind 2 that starts at record 0 fail, and
            // "2:all:failed" each page of that kind. For 'all' start is never parsed and kAnyStart
            // takes its place.
            peer.SetConfigFault(static_cast<uint32_t>(number),
                                startText == "all" ? testpeers::GameServerPeerConfig::kAnyStart
                                                   : static_cast<uint32_t>(start),
                                fault);
            configChanged = true;
        } else if (option == "--thief" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            thief = true;
            thiefSettings.distance = static_cast<uint32_t>(number);
        } else if (option == "--thief-reward" && (ok = SplitPair(value, number, rest))) {
            long long amount = 0;
            ok = ParseNumber(rest.c_str(), amount) && number >= 0 && number <= 0xFFFFFFFFLL && amount >= 0 &&
                 amount <= 0xFFFFFFFFLL;
            // Asking for a reward brings the thief along. Its distance then stays as the settings
            // type initialises it unless --thief is given as well, before or after this flag.
            thief = true;
            thiefSettings.rewardKind = static_cast<uint32_t>(number);
            thiefSettings.amount = static_cast<uint32_t>(amount);
        } else if (option == "--login-days" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            peer.SetLoginDays(static_cast<uint32_t>(number));
        } else if (option == "--daily-report" && (ok = ParseNumber(value.c_str(), number))) {
            // A switch written as a number: anything but 0 and 1 is refused, so a typing error
            // does not silently count as on.
            ok = number == 0 || number == 1;
            peer.SetDailyReport(number == 1);
        } else if (option == "--week-rank-announce" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number == 0 || number == 1;
            peer.SetWeekRankAnnounced(number == 1);
        } else if (option == "--week-rank-place" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 2;
            peer.SetWeekRankPlace(static_cast<uint32_t>(number));
        } else if (option == "--point-mall" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            peer.UseDemoPointMall(static_cast<uint32_t>(number));
        } else if (option == "--activity-points" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            peer.SetActivityPoints(static_cast<uint32_t>(number));
        } else if (option == "--purchase-result" && (ok = SplitPair(value, number, rest))) {
            long long result = 0;
            // Item 0 is accepted here because it stands for the items without a result of their
            // own. --purchase-pet below needs a real item and refuses 0.
            ok = ParseNumber(rest.c_str(), result) && number >= 0 && number <= 0xFFFFFFFFLL;
            peer.SetPurchaseResult(static_cast<uint32_t>(number), static_cast<int32_t>(result));
        } else if (option == "--purchase-pet" && (ok = SplitPair(value, number, rest))) {
            long long petType = 0;
            ok = ParseNumber(rest.c_str(), petType) && number > 0 && number <= 0xFFFFFFFFLL && petType >= 0 &&
                 petType <= 0xFFFFFFFFLL;
            peer.SetPurchasePet(static_cast<uint32_t>(number), static_cast<uint32_t>(petType));
        } else if (option == "--select-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetSelectResult(static_cast<int32_t>(number));
        } else if (option == "--active-reward" && (ok = SplitPair(value, number, rest))) {
            long long amount = 0;
            // Each half has 16 bits in the packed value, hence the limit of 65535. A larger amount
            // would spill into the item.
            ok = ParseNumber(rest.c_str(), amount) && number >= 0 && number <= 0xFFFF && amount >= 0 &&
                 amount <= 0xFFFF;
            activeItem = static_cast<uint32_t>(number);
            activeAmount = static_cast<uint32_t>(amount);
        } else if (option == "--active-reward-result" && (ok = ParseNumber(value.c_str(), number))) {
            activeResult = static_cast<int32_t>(number);
        } else if (option == "--task-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetTaskResult(static_cast<int32_t>(number));
        } else if (option == "--invite-reward" && (ok = SplitPair(value, number, rest))) {
            long long item = 0, count = 0;
            std::string countText;
            // "2:3001:5" is kind 2, item 3001 and a count of 5. The result is left alone here, so
            // --invite-result can come before or after this flag.
            ok = SplitPair(rest, item, countText) && ParseNumber(countText.c_str(), count) && number >= 0 &&
                 number <= 0xFFFFFFFFLL && item >= 0 && item <= 0xFFFFFFFFLL && count >= 0 &&
                 count <= 0xFFFFFFFFLL;
            invite.kind = static_cast<uint32_t>(number);
            invite.item = static_cast<uint32_t>(item);
            invite.count = static_cast<uint32_t>(count);
        } else if (option == "--invite-result" && (ok = ParseNumber(value.c_str(), number))) {
            invite.result = static_cast<int32_t>(number);
        } else if (option == "--attribute-after" && (ok = SplitPair(value, number, rest))) {
            long long nth = 0, id = 0, attribute = 0;
            std::string afterNth, valueText;
            // Four numbers in a row: "400:1:56:20" sets attribute 56 to 20 after the first frame
            // of 400. Each split hands its rest to the next, and the last number must use up its
            // text completely.
            ok = SplitPair(rest, nth, afterNth) && SplitPair(afterNth, id, valueText) &&
                 ParseNumber(valueText.c_str(), attribute) && number >= 0 && number <= 0xFFFFFFFFLL &&
                 nth > 0 && nth <= 0xFFFFFFFFLL && id >= 0 && id <= 0xFFFFFFFFLL && attribute >= 0 &&
                 attribute <= 0xFFFFFFFFLL;
            peer.PushBasicAttributeAfter(static_cast<uint32_t>(number), static_cast<uint32_t>(nth),
                                         static_cast<uint32_t>(id), static_cast<uint32_t>(attribute));
        } else if (option == "--coin-bonus" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            peer.SetCoinBonus(static_cast<uint32_t>(number));
        } else if (option == "--own-best" && (ok = ParseNumber(value.c_str(), number))) {
            ok = number >= 0 && number <= 0xFFFFFFFFLL;
            peer.SetOwnBestScore(static_cast<uint32_t>(number));
        } else if (option == "--friend-pictures") {
            peer.SetFriendPictures(value);
        } else if (option == "--demo-pictures") {
            // Only the directory is kept. The picture server is started after the loop, when the
            // final lifetime is known.
            demoPictures = value;
        } else if (option == "--notice-picture") {
            peer.SetNoticePictureUrl(value);
            noticePictureSet = true;
        } else if (option == "--share-result" && (ok = ParseNumber(value.c_str(), number))) {
            peer.SetShareResult(static_cast<int32_t>(number));
        } else if (option == "--overtake") {
            // OPENID:NAME:SCORE:URL; the address may hold colons of its own.
            const size_t first = value.find(':');
            // Passes npos on when there is no first colon, because first + 1 would wrap to 0 and
            // start the search at the beginning.
            const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
            long long score = 0;
            std::string url;
            // For "f1:Ann:900:URL" first is 2 and second 6; SplitPair then takes the score 900
            // from "900:URL" and leaves the address. The open id must not be empty, while the name
            // and the address may be.
            ok = first != std::string::npos && first > 0 && second != std::string::npos &&
                 SplitPair(value.substr(second + 1), score, url) && score >= 0 && score <= 0xFFFFFFFFLL;
            if (ok) {
                testpeers::PeerOvertaken player;
                player.openId = value.substr(0, first);
                player.nickName = value.substr(first + 1, second - first - 1);
                player.score = static_cast<uint32_t>(score);
                player.headUrl = url;
                // The order of the flags is kept, which matters because a settlement names just
                // the first three of these players.
                overtaken.push_back(player);
            }
        } else if (option == "--achievement" && (ok = SplitPair(value, number, rest))) {
            long long level = 0, achieved = 0;
            std::string valueText;
            // The level stops at 4 and starts at 1, as the own record is shown one level lower
            // before the settlement: level 1 is shown there as 0.
            ok = SplitPair(rest, level, valueText) && ParseNumber(valueText.c_str(), achieved) && number >= 0 &&
                 number <= 0x7FFFFFFFLL && level >= 1 && level <= 4 && achieved >= 0 && achieved <= 0xFFFFFFFFLL;
            peer.SetSettleAchievement(static_cast<uint32_t>(number), static_cast<uint32_t>(level),
                                      static_cast<uint32_t>(achieved));
        } else if (option == "--lifetime-ms" && (ok = ParseNumber(value.c_str(), number))) {
            lifetimeMs = number;
        } else {
            // Reached by names that are not known and by known names whose value did not parse in
            // their condition. Both are reported in the same way below.
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "gameserver_peer: bad option %s %s\n", option.c_str(), value.c_str());
            Usage();
            return 2;
        }
    }
    // The login reply is handed over once, whole, because several flags fill its fields one at a
    // time.
    peer.SetLoginReply(login);
    if (laterLoginResult != 0) {
        // Uses the text of the login reply, so one --login-message serves both the first answer
        // and the later refusals.
        peer.RefuseLoginsAfter(laterLoginsAccepted, laterLoginResult, login.message);
    }
    // These setters run whether or not a flag was given; without one they pass an empty list and
    // the default rewards.
    peer.SetOvertakenFriends(overtaken);
    peer.SetActiveReward(activeResult, activeItem, activeAmount);
    peer.SetInviteReward(invite);
    if (thief) {
        peer.EnableThief(thiefSettings);
    }
    // After the flags, so that the refusal is written for the reply version they set.
    if (refuseRoleList) {
        peer.RefuseRoleList(roleListResult);
    }
    if (demoMailbox) {
        peer.UseDemoMailbox(static_cast<uint32_t>(mailHearts), static_cast<uint32_t>(mailBonuses));
    }
    // Without a configuration flag the peer keeps what it has, for --demo-account the catalogue
    // set during the loop.
    if (configChanged) {
        peer.SetConfig(config);
    }
    for (const auto& [afterCmd, nth, demo] : activityPushes) {
        // The server time is read here, when no flag can change it any more, and the activities'
        // start and end are laid around it. For 'none' an empty list is pushed, which is still a
        // push.
        peer.PushActivitiesAfter(afterCmd, nth,
                                 demo ? testpeers::GameServerPeerConfig::DemoActivities(peer.ServerTime())
                                      : std::vector<testpeers::PeerActivity>{});
    }
    // Declared outside the block because the object owns the picture server: it has to live until
    // main returns for the pictures to stay reachable while the peer is polled.
    std::unique_ptr<testpeers::HttpTestPeer> pictures;
    if (!demoPictures.empty()) {
        std::string noticePicture;
        pictures = testpeers::ServeDemoPictures(demoPictures, lifetimeMs, noticePicture);
        // The program gives up here rather than run on with picture addresses that nobody serves.
        if (pictures == nullptr) {
            return 1;
        }
        // An address given with --notice-picture wins, even an empty one. Without that flag the
        // directory's own picture is used if the server found one.
        if (!noticePictureSet && !noticePicture.empty()) {
            peer.SetNoticePictureUrl(noticePicture);
        }
        // Comes after the flags, so it replaces an address given with --friend-pictures: the demo
        // friends then use the pictures served here.
        peer.SetFriendPictures(pictures->Url("/faces"));
        peer.SetNoticePages(pictures->Url(""));
    }
    // The number of logins for which the pushes and floods have gone out so far; it only grows and
    // is compared with the logins seen in the loop.
    size_t loginsAnswered = 0;
    // Set before Start, so that no frame goes by unlogged. Each line is flushed because stdout to
    // a pipe is buffered in blocks, and a test waiting for a line would otherwise see it late or
    // only at the end.
    peer.SetLineSink([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    // Installed before the peer listens. A signal that arrives during the start sets gStop, and
    // the loop below then does not run at all, but the peer is still stopped properly.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (!peer.Start()) {
        std::fprintf(stderr, "gameserver_peer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The port can be asked for only once the peer listens. No flag sets it, so this line is how a
    // client learns where to connect, and the flush hands it over at once.
    std::printf("%u\n", static_cast<unsigned>(peer.Port()));
    std::fflush(stdout);
    constexpr int kRoundMs = 20;
    // Time is counted in rounds of 20 ms and not read from a clock: the default lifetime of 120000
    // ms is 6000 rounds. It is thus exact only as far as each Poll takes its full time. The
    // continue below still adds the round, since the step is part of the for statement.
    for (long long waited = 0; gStop == 0 && waited < lifetimeMs; waited += kRoundMs) {
        peer.Poll(kRoundMs);
        // Spares the count over the frames when there is nothing to send after a login.
        if (pushes.empty() && floods.empty()) {
            continue;
        }
        // Counts the logins in the whole frame log anew each round and compares the sum with
        // loginsAnswered. This relies on Frames() still holding the frames of earlier rounds; if
        // the log were emptied, the sum would fall behind and later logins would get no pushes.
        size_t logins = 0;
        for (const testpeers::GameServerPeerFrame& frame : peer.Frames()) {
            logins += frame.loginRead ? 1 : 0;
        }
        // Catches up one login at a time: with 3 logins seen and 1 answered, the pushes and floods
        // go out twice. On each pass the pushes come first and then the floods, both in the order
        // of their flags.
        for (; loginsAnswered < logins; ++loginsAnswered) {
            for (const auto& push : pushes) {
                peer.Push(push.first, push.second);
            }
            for (const FloodSpec& flood : floods) {
                peer.Flood(flood.cmd, flood.sequence, flood.count);
            }
        }
    }
    // Reached by a signal and by the end of the lifetime alike, so a test that ends the peer with
    // SIGTERM also sees exit status 0.
    peer.Stop();
    return 0;
}
