/*
 * Hands out names one after another from a list that is shuffled once. Init copies the fixed table
 * into m_nameList and mixes it; GetRandomName then walks that list with m_currentIndex and draws
 * no random numbers of its own. Init has to run first, because until then each slot holds an empty
 * string.
 */
#include "engagement/RandomAINameManager.h"

#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace Core::Utils {

namespace {

// English, Chinese, Japanese and Korean boys' names and nicknames, then the same for girls.
constexpr std::array<const char*, RandomAINameManager::NAME_COUNT> NAMES = {
    "Aiden",   "Alex",     "Alexander", "Andrew",   "Anthony",   "Austin",  "Ben",    "Blake",   "Brandon",
    "Brian",   "Caleb",    "Cameron",   "Carter",   "Chris",     "Cole",    "Connor", "Daniel",  "David",
    "Dylan",   "Eli",      "Ethan",     "Evan",     "Gabriel",   "Gavin",   "Henry",  "Hunter",  "Ian",
    "Isaac",   "Jack",     "Jake",      "James",    "Jason",     "Jordan",  "Josh",   "Justin",  "Kevin",
    "Kyle",    "Liam",     "Logan",     "Lucas",    "Luke",      "Mason",   "Matt",   "Max",     "Nathan",
    "Nick",    "Noah",     "Oliver",    "Owen",     "Ryan",      "Sam",     "Sean",   "Seth",    "Tom",
    "Tyler",   "Wyatt",    "Zane",      "Leo",      "Adam",      "Will",    "Zach",   "张伟",    "王伟",
    "王强",    "李伟",     "李强",      "张磊",     "刘洋",      "王磊",    "李军",   "张勇",    "王军",
    "李杰",    "张涛",     "王勇",      "李明",     "刘伟",      "陈杰",    "杨帆",   "赵磊",    "刘杰",
    "はると",  "りく",     "ゆうと",    "そうた",   "はやと",    "こうき",  "たくみ", "ゆうま",  "れん",
    "だいき",  "いつき",   "민준",      "지훈",     "서준",      "도윤",    "예준",   "시우",    "주원",
    "하준",    "건우",     "동현",      "Baller",   "Bird",      "Blade",   "Bolt",   "Boss",    "Champ",
    "Chief",   "Comet",    "Cosmo",     "Dash",     "Echo",      "Flash",   "Ghost",  "Hawk",    "Jet",
    "Lucky",   "Maverick", "Ninja",     "Rocket",   "Shadow",    "Sparky",  "Tiger",  "Viper",   "Wiz",
    "Abigail", "Addison",  "Alexis",    "Alice",    "Amelia",    "Anna",    "Ava",    "Bella",   "Brooke",
    "Chloe",   "Claire",   "Ella",      "Emily",    "Emma",      "Eva",     "Faith",  "Grace",   "Hailey",
    "Hannah",  "Isabella", "Ivy",       "Jade",     "Jasmine",   "Julia",   "Kate",   "Kayla",   "Lauren",
    "Layla",   "Leah",     "Lily",      "Lucy",     "Madison",   "Maya",    "Mia",    "Molly",   "Natalie",
    "Nora",    "Olivia",   "Paige",     "Piper",    "Quinn",     "Rachel",  "Riley",  "Rose",    "Ruby",
    "Sadie",   "Sarah",    "Savannah",  "Scarlett", "Sophia",    "Stella",  "Summer", "Taylor",  "Tessa",
    "Violet",  "Willow",   "Zara",      "Naomi",    "Hazel",     "Elena",   "Zoe",    "王芳",    "王秀英",
    "张敏",    "李静",     "王静",      "刘芳",     "张丽",      "李敏",    "王丽",   "张静",    "李秀英",
    "王敏",    "刘娜",     "陈静",      "杨丽",     "赵敏",      "黄芳",    "周静",   "吴丽",    "王秀兰",
    "はな",    "ひまり",   "ゆい",      "あおい",   "めい",      "さくら",  "りん",   "ゆな",    "みお",
    "こはる",  "さな",     "서연",      "민서",     "지우",      "서윤",    "하은",   "지민",    "수아",
    "예은",    "채원",     "윤서",      "Blaze",    "Blueberry", "Bubbles", "Cherry", "Cookie",  "Daisy",
    "Dazzle",  "Fizz",     "Glitter",   "Honey",    "Jinx",      "Kiki",    "Luna",   "Mango",   "Pebbles",
    "Pixie",   "Rainbow",  "Sassy",     "Sparkle",  "Storm",     "Sunny",   "Sugar",  "Twister", "Venus",
};

} // namespace

void RandomAINameManager::Init() {
    // Both arrays have NAME_COUNT slots. A table with too many entries fails to compile, but one
    // with too few is filled up with null pointers, and making a std::string from null is
    // undefined, so the constant must change together with the table.
    std::copy(NAMES.begin(), NAMES.end(), m_nameList.begin());
    std::mt19937 generator(static_cast<std::mt19937::result_type>(Engine::Random::TickCount()));
    // With one standard library the order follows from the seed alone, so equal tick counts give
    // equal orders. Another library may shuffle differently from the same seed.
    std::shuffle(m_nameList.begin(), m_nameList.end(), generator);
    m_currentIndex = 0;
}

// After index 251 the step gives 252 % 252 = 0, so the 253rd call returns the same name as the
// first, without a new shuffle. Any 252 calls in a row visit each slot once, so a name comes back
// sooner only if the table lists it twice.
std::string RandomAINameManager::GetRandomName() {
    const std::string name = m_nameList[m_currentIndex];
    m_currentIndex = (m_currentIndex + 1) % NAME_COUNT;
    return name;
}

} // namespace Core::Utils
