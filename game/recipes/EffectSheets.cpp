/*
 * Fills emitter descriptions from constant tables with one row per effect layer, whose cells hold
 * parameter numbers, plain numbers or nothing. A row is found by effect type and layer number,
 * ApplySheet turns its cells into description fields through the parameter getters, and
 * MakeSheetLayer creates the layer object for the special classes. A cell that sets nothing keeps
 * what the description already holds, so values of an earlier layer carry over unless the caller
 * resets it. Rows of one type have to stay next to each other, and the type table is indexed by
 * type number.
 */
#include "game/recipes/EffectSheets.h"

#include <iterator>

#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectMath.h"
#include "game/effects/EmitterDesc.h"
#include "game/recipes/RecipeParams.h"
#include "game/services/ResourceId.h"

namespace recipe {
namespace {

// Every layer of every type, grouped by type, in the order of its layers:
// {type, layer, picture, class, {draw layer, draw mode, colour mode,
// position, max alpha, max particles, emit rate, additive}, {draw offset,
// origin, scale, frame pause, start delay, respawn delay, lifetime pad},
// circular, wave maxima x and y, text, {spread, gravity, speed, spin, angle,
// fade-in, fade-out, life, colour range, scale times, scales x, scales y,
// drift range, x wave, y wave}}.
// clang-format off
constexpr SheetRow kRows[] = {
    {0, 1, IMAGE_EFFECT_MONEYCLICK_ID, kMoneyClick, {C(0), C(4), D, P(300), D, P(203), P(238), P(28)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(299), P(301), P(302), P(303), P(304), P(305), P(306), P(500), P(503), P(501), P(502), P(504), D, D}},
    {0, 2, kNoPicture, kPlain, {C(0), C(6), D, P(300), D, C(1), C(1), P(29)}, {D, D, D, D, D, D, D}, false, -1, -1, true, {D, D, D, P(302), C(90), P(304), P(307), P(308), P(505), D, D, D, P(507), P(38), P(39)}},
    {0, 3, kNoPicture, kPlain, {C(0), C(6), D, P(300), D, C(1), C(1), P(29)}, {D, D, D, D, P(240), D, D}, false, -1, -1, true, {D, D, D, P(302), C(90), P(304), P(307), P(308), P(506), D, D, D, P(507), P(38), P(39)}},
    {1, 1, kNoPicture, kPlain, {C(0), C(6), D, X, D, C(1), C(1), P(29)}, {D, D, D, D, D, D, D}, false, -1, -1, true, {D, D, D, D, C(90), P(304), P(307), P(308), P(508), D, D, D, P(507), P(38), P(39)}},
    {2, 1, IMAGE_EFFECT_PUFF_02_ID, kPlain, {C(6), C(4), D, P(343), P(211), P(212), P(255), P(33)}, {F(343), X, D, D, D, D, D}, false, -1, -1, false, {P(341), P(342), P(344), P(346), P(347), P(348), P(349), P(350), P(531), P(534), P(532), P(533), P(536), D, D}},
    {2, 2, IMAGE_EFFECT_PUFF_01_ID, kPlain, {C(6), C(4), D, X, P(209), P(210), P(253), P(32)}, {F(334), X, D, D, D, D, D}, false, -1, -1, false, {P(332), P(333), P(335), P(336), P(337), P(338), P(339), P(340), P(525), P(528), P(526), P(527), P(530), D, D}},
    {2, 3, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(6), C(4), D, X, P(213), P(214), P(257), P(34)}, {F(353), X, D, D, D, D, D}, false, -1, -1, false, {P(351), P(352), P(354), P(355), P(356), P(357), P(358), P(359), P(537), P(540), P(538), P(539), P(542), D, D}},
    {3, 1, IMAGE_EFFECT_MONEYCLICK_ID, kPlain, {C(0), C(4), D, P(233), P(181), P(182), P(222), P(21)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(232), P(234), P(235), P(236), P(237), P(238), P(239), P(469), D, D, D, P(471), P(28), P(29)}},
    {4, 1, IMAGE_MG1_OVERLIGHT_ID, kPlain, {C(2), C(0), D, X, P(183), C(1), C(1), P(22)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, D, D, D, D, P(240), P(241), P(242), P(472), D, D, D, D, D, D}},
    {5, 1, IMAGE_MG1_BUBBLE_01_ID, kBubble, {C(0), C(1), D, S, D, C(1), C(1), C(0)}, {D, D, P(284), P(287), D, D, D}, false, -1, -1, false, {D, D, D, D, C(90), D, P(285), P(286), P(494), D, D, D, P(495), P(36), P(37)}},
    {6, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(9), C(4), D, P(116), P(145), P(146), P(154), P(8)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(115), P(117), P(118), P(119), P(120), P(121), P(122), P(390), P(393), P(391), P(392), P(395), D, D}},
    {7, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(9), C(4), D, P(125), P(147), P(148), P(156), P(9)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(124), P(126), P(127), P(128), P(129), P(130), P(131), P(396), P(399), P(397), P(398), P(401), D, D}},
    {8, 1, kComputed, kPlain, {C(1), C(4), D, P(49), P(128), C(1), C(1), P(0)}, {D, D, D, D, C(10), D, D}, false, -1, -1, false, {D, D, D, D, D, P(43), P(44), P(45), P(351), P(354), P(352), P(353), D, D, D}},
    {8, 2, kComputed, kPlain, {C(1), C(4), D, P(49), P(129), C(1), C(1), P(1)}, {D, D, D, D, C(0), D, D}, false, -1, -1, false, {D, D, D, D, D, P(46), P(47), P(48), P(355), P(358), P(356), P(357), D, D, D}},
    {9, 1, IMAGE_EFFECT_MONEYCLICK_ID, kPlain, {C(3), C(4), D, S, P(186), P(187), S, P(23)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {S, P(243), P(245), P(246), P(247), P(248), P(249), P(250), P(473), D, D, D, P(474), D, D}},
    {10, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(4), C(4), C(1), P(460), P(246), P(247), P(323), P(46)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(458), P(459), P(461), P(462), P(463), P(464), P(465), P(466), P(610), P(613), P(611), P(612), P(615), P(68), P(69)}},
    {11, 1, IMAGE_MG1_BUBBLE_01_ID, kBubble, {C(0), C(1), D, M(77), D, P(188), P(227), C(0)}, {D, D, P(252), P(257), D, D, D}, false, -1, -1, false, {D, D, D, D, P(253), P(254), P(255), P(256), P(475), D, D, D, P(476), P(30), P(31)}},
    {12, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(4), C(4), C(2), P(271), P(195), S, P(229), P(24)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {S, P(269), P(272), P(273), P(274), P(276), P(277), P(278), S, P(486), P(484), P(485), P(489), P(34), P(35)}},
    {13, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(0), C(4), C(2), P(262), P(190), S, P(230), P(25)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {S, P(260), P(263), P(264), P(265), P(266), P(267), P(268), D, P(481), P(479), P(480), P(483), P(32), P(33)}},
    {14, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, P(280), P(198), P(199), P(232), P(26)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(279), D, D, D, D, P(281), P(282), P(283), P(490), P(493), P(491), P(492), D, D, D}},
    {15, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(0), C(4), C(1), P(82), P(137), P(138), P(144), P(4)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(80), P(81), P(83), P(84), P(85), P(86), P(87), P(88), P(368), P(371), P(369), P(370), P(373), P(6), P(7)}},
    {16, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(0), C(4), C(1), P(91), P(139), P(140), P(146), P(5)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(89), P(90), P(92), P(93), P(94), P(95), P(96), P(97), P(374), P(377), P(375), P(376), P(379), P(8), P(9)}},
    {17, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(5), C(4), D, S, P(239), P(240), P(311), P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(589), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 2, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(5), C(4), D, S, P(239), P(240), P(311), P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(590), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 3, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(5), C(4), D, S, P(239), P(240), P(311), P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(591), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 4, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(5), C(4), D, S, P(239), P(240), P(311), P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(592), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 5, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(0), C(4), D, S, P(239), S, S, P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(589), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 6, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(0), C(4), D, S, P(239), S, S, P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(590), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 7, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(0), C(4), D, S, P(239), S, S, P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(591), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {17, 8, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(0), C(4), D, S, P(239), S, S, P(43)}, {D, D, D, D, D, D, D}, false, 61, 63, false, {S, P(427), P(429), P(430), P(431), P(432), P(433), P(434), P(592), P(595), P(593), P(594), P(597), P(60), P(62)}},
    {18, 1, IMAGE_EFFECT_EFFECT_PUFF_ID, kSin, {C(5), C(4), C(1), P(449), P(243), P(244), P(318), P(45)}, {D, D, D, D, D, D, D}, true, 65, 67, false, {P(447), P(448), P(450), P(451), P(452), P(453), P(454), P(455), P(604), P(607), P(605), P(606), P(609), P(64), P(66)}},
    {18, 2, IMAGE_EFFECT_EFFECT_PUFF_ID, kSin, {C(0), C(4), C(1), P(449), P(243), S, S, P(45)}, {D, D, D, D, D, D, D}, true, 65, 67, false, {P(447), P(448), P(450), P(451), P(452), P(453), P(454), P(455), P(604), P(607), P(605), P(606), P(609), P(64), P(66)}},
    {19, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(5), C(4), D, P(419), P(237), P(238), P(309), P(42)}, {D, D, D, D, D, D, D}, false, 57, 59, false, {P(417), P(418), P(420), P(421), P(422), P(423), P(424), P(425), P(583), P(586), P(584), P(585), P(588), P(56), P(58)}},
    {19, 2, IMAGE_EFFECT_STAR_SQUARE_ID, kSin, {C(0), C(4), D, P(419), P(237), S, S, P(42)}, {D, D, D, D, D, D, D}, false, 57, 59, false, {P(417), P(418), P(420), P(421), P(422), P(423), P(424), P(425), P(583), P(586), P(584), P(585), P(588), P(56), P(58)}},
    {20, 1, kComputed, kPlain, {C(5), C(4), D, P(55), P(130), C(7), P(140), P(2)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {C(0), P(54), P(56), D, P(58), P(59), P(63), P(67), D, P(361), P(359), P(360), P(362), P(0), P(1)}},
    {20, 2, kComputed, kPlain, {C(5), C(4), D, P(55), P(131), C(7), P(140), P(2)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {C(0), P(54), P(56), D, P(58), P(60), P(64), P(68), D, P(361), P(359), P(360), P(362), P(0), P(1)}},
    {20, 3, kComputed, kPlain, {C(5), C(4), D, P(55), P(132), C(7), P(140), P(2)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {C(0), P(54), P(56), D, P(58), P(61), P(65), P(69), D, P(361), P(359), P(360), P(362), P(0), P(1)}},
    {20, 4, kComputed, kPlain, {C(5), C(4), D, P(55), P(133), C(7), P(140), P(2)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {C(0), P(54), P(56), D, P(58), P(62), P(66), P(70), D, P(361), P(359), P(360), P(362), P(0), P(1)}},
    {21, 1, IMAGE_EFFECT_MONEYCLICK_ID, kSin, {C(0), C(4), D, P(73), P(135), P(136), P(142), P(3)}, {D, D, D, D, D, D, D}, false, 3, 5, false, {S, P(72), P(74), P(75), P(76), P(77), P(78), P(79), P(363), P(366), P(364), P(365), P(367), P(2), P(4)}},
    {22, 1, IMAGE_EFFECT_MONEYCLICK_ID, kSin, {C(0), C(4), C(2), X, P(230), P(231), P(293), P(40)}, {D, X, D, D, P(302), D, D}, false, 49, 51, false, {P(402), D, D, P(404), P(405), P(414), P(415), P(416), S, P(575), P(573), P(574), P(581), P(48), P(50)}},
    {23, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), C(2), P(407), P(233), P(234), P(295), P(41)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(406), D, P(408), P(409), P(410), P(411), P(412), P(413), S, P(579), P(577), P(578), P(580), P(52), P(54)}},
    {24, 1, IMAGE_EFFECT_MONEYCLICK_ID, kPlain, {C(0), C(4), D, P(311), D, P(204), P(241), P(30)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(310), P(312), P(313), P(314), P(315), P(316), P(317), P(509), P(512), P(510), P(511), P(513), D, D}},
    {25, 1, kComputed, kPlain, {C(1), C(4), D, S, P(241), P(242), P(313), P(44)}, {S, D, D, D, P(315), D, D}, false, -1, -1, false, {D, D, D, D, D, P(444), P(445), P(446), D, P(603), P(601), P(602), D, D, D}},
    {25, 2, kComputed, kPlain, {C(1), C(4), D, S, P(241), P(242), P(313), P(44)}, {S, D, D, D, P(316), D, D}, false, -1, -1, false, {D, D, D, D, D, P(444), P(445), P(446), D, P(603), P(601), P(602), D, D, D}},
    {25, 3, kComputed, kPlain, {C(1), C(4), D, S, P(241), P(242), P(313), P(44)}, {S, D, D, D, P(317), D, D}, false, -1, -1, false, {D, D, D, D, D, P(444), P(445), P(446), D, P(603), P(601), P(602), D, D, D}},
    {26, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, X, P(223), S, S, P(39)}, {X, D, D, D, D, D, D}, false, -1, -1, false, {P(392), D, D, P(394), D, P(395), P(396), P(397), P(564), P(568), P(566), P(567), D, D, D}},
    {26, 2, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, X, P(223), S, S, P(39)}, {X, D, D, D, D, D, D}, false, -1, -1, false, {P(392), D, D, P(394), D, P(395), P(396), P(397), P(565), P(568), P(566), P(567), D, D, D}},
    {27, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, F(370), P(217), S, P(263), P(36)}, {P(370), D, D, D, D, P(262), D}, false, -1, -1, false, {P(369), D, D, D, D, P(371), P(372), P(373), P(564), P(552), P(550), P(551), D, D, D}},
    {27, 2, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, F(370), P(217), S, P(263), P(36)}, {P(370), D, D, D, D, P(262), D}, false, -1, -1, false, {P(369), D, D, D, D, P(371), P(372), P(373), P(565), P(552), P(550), P(551), D, D, D}},
    {28, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(8), C(4), D, P(385), P(220), P(221), P(267), P(38)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(383), P(384), D, P(387), P(388), P(389), P(390), P(391), P(559), P(562), P(560), P(561), P(563), P(46), P(47)}},
    {29, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(0), C(4), D, X, P(165), S, P(198), P(16)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, D, D, P(190), P(191), P(192), P(193), P(194), D, P(448), P(446), P(447), D, D, D}},
    {30, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(9), C(4), C(1), P(136), P(150), P(151), P(166), P(10)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(134), P(135), D, P(137), P(138), P(139), P(140), P(141), P(402), P(405), P(403), P(404), P(406), D, D}},
    {31, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(0), C(4), D, D, P(179), S, S, P(20)}, {P(224), D, D, D, D, D, D}, false, -1, -1, false, {P(222), P(223), P(225), P(226), P(227), P(228), P(229), P(230), D, P(467), P(465), P(466), P(468), D, D}},
    {32, 1, IMAGE_EFFECT_EFFECT_PUFF_ID, kPlain, {C(0), C(4), D, P(375), P(218), P(219), P(265), P(37)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {S, D, P(377), P(378), P(379), P(380), P(381), P(382), P(553), P(556), P(554), P(555), P(557), P(44), P(45)}},
    {32, 2, IMAGE_EFFECT_EFFECT_PUFF_ID, kPlain, {C(0), C(4), D, S, P(218), P(219), P(265), P(37)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {S, D, P(377), P(378), P(379), P(380), P(381), P(382), P(553), P(556), P(554), P(555), P(558), P(44), P(45)}},
    {33, 1, IMAGE_EFFECT_EFFECT_PUFF_ID, kSin, {C(0), C(4), D, P(99), P(141), P(142), P(148), P(6)}, {D, P(99), D, D, D, D, D}, false, 11, 13, false, {P(98), D, D, P(101), P(102), P(103), P(104), P(105), P(380), P(383), P(381), P(382), P(384), P(10), P(12)}},
    {34, 1, IMAGE_EFFECT_CLOUD_ID, kSin, {C(5), C(4), C(2), P(320), P(205), P(206), P(243), P(31)}, {D, D, D, D, D, D, D}, false, 41, 43, false, {D, D, D, P(327), P(328), P(329), P(330), P(331), S, P(523), P(521), P(522), P(524), P(40), P(42)}},
    {34, 2, IMAGE_EFFECT_CLOUD_ID, kSin, {C(5), C(4), C(2), P(320), P(205), P(206), P(243), P(31)}, {D, D, D, D, D, D, D}, false, 41, 43, false, {D, D, D, P(327), P(328), P(329), P(330), P(331), S, P(523), P(521), P(522), P(524), P(40), P(42)}},
    {34, 3, IMAGE_EFFECT_CLOUD_ID, kSin, {C(5), C(4), C(2), P(320), P(205), P(206), P(243), P(31)}, {D, D, D, D, D, D, D}, false, 41, 43, false, {D, D, D, P(327), P(328), P(329), P(330), P(331), P(520), P(523), P(521), P(522), P(524), P(40), P(42)}},
    {35, 1, IMAGE_EFFECT_MONEYCLICK_ID, kPlain, {C(0), C(4), D, P(289), P(201), P(202), P(235), P(27)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(288), D, P(290), P(291), P(293), P(294), P(295), P(296), D, D, D, D, D, D, D}},
    {36, 1, IMAGE_EFFECT_FIREWORK_STAR3_ID, kPlain, {C(0), C(4), D, P(152), P(157), P(158), P(190), P(12)}, {D, D, P(155), D, D, D, D}, false, -1, -1, false, {P(150), P(151), P(153), P(154), P(156), P(157), P(158), P(159), D, D, D, D, P(432), D, D}},
    {36, 2, IMAGE_EFFECT_FIREWORK_STAR2_ID, kPlain, {C(0), C(4), D, P(162), P(159), P(160), P(192), P(13)}, {D, D, P(165), D, D, D, D}, false, -1, -1, false, {P(160), P(161), P(163), P(164), P(166), P(167), P(168), P(169), D, D, D, D, P(435), D, D}},
    {36, 3, IMAGE_EFFECT_STAR_3_ID, kPlain, {C(0), C(4), D, P(172), P(161), P(162), P(194), P(14)}, {D, D, P(175), D, D, D, D}, false, -1, -1, false, {P(170), P(171), P(173), P(174), P(176), P(177), P(178), P(179), D, D, D, D, P(438), D, D}},
    {36, 4, IMAGE_EFFECT_STAR_3_ID, kPlain, {C(0), C(4), D, P(182), P(163), P(164), P(196), P(15)}, {D, D, P(185), D, D, D, D}, false, -1, -1, false, {P(180), P(181), P(183), P(184), P(186), P(187), P(188), P(189), D, D, D, D, P(441), D, D}},
    {37, 1, IMAGE_EFFECT_CLOUD_ID, kPlain, {C(10), C(4), D, P(108), P(143), P(144), P(151), P(7)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(107), D, D, P(109), P(110), P(111), P(112), P(113), P(385), P(388), P(386), P(387), P(389), D, D}},
    {38, 1, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kSin, {C(13), C(4), D, P(509), P(268), P(269), P(359), P(54)}, {D, D, D, D, D, D, D}, false, 71, 73, false, {P(508), D, P(510), P(511), P(512), P(513), P(514), P(515), P(675), P(681), P(679), P(680), P(682), P(70), P(72)}},
    {39, 1, IMAGE_EFFECT_STAR_SQUARE_ID, kPlain, {C(13), C(4), D, X, P(266), P(267), P(357), P(53)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(503), D, D, D, P(504), P(505), P(506), P(507), P(559), P(674), P(672), P(673), D, D, D}},
    {40, 1, IMAGE_EFFECT_PLUME_B_ID, kFireworks, {C(0), C(4), D, X, P(261), P(262), P(346), P(51)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(486), P(487), P(497), P(498), P(499), P(500), P(501), P(502), P(651), P(667), P(665), P(666), P(670), D, D}},
    {40, 2, IMAGE_EFFECT_BLURRED_SPIKEY_STAR_ID, kFireworks, {C(0), C(4), D, X, P(255), P(256), P(340), P(48)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(469), P(470), P(497), P(498), P(471), P(472), P(473), P(474), P(628), P(631), P(629), P(630), P(670), D, D}},
    {40, 3, IMAGE_EFFECT_BLURRED_SPIKEY_STAR_ID, kFireworks, {C(0), C(4), D, X, P(257), P(258), P(342), P(49)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(475), P(476), P(497), P(498), P(477), P(478), P(479), P(480), P(636), P(642), P(640), P(641), P(670), D, D}},
    {40, 4, IMAGE_EFFECT_BLURRED_SPIKEY_STAR_ID, kPlain, {C(0), C(4), D, X, P(259), P(260), P(344), P(50)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(481), D, D, P(498), P(482), P(483), P(484), P(485), P(645), P(648), P(646), P(647), D, D, D}},
    {41, 1, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kFireworks1, {C(14), C(4), C(2), X, P(263), P(264), P(347), P(52)}, {D, D, D, D, D, D, P(354)}, false, -1, -1, false, {P(488), P(489), P(490), D, P(491), P(494), P(495), P(496), S, P(661), P(659), P(660), D, D, D}},
    {42, 1, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(173), P(174), P(212), P(17)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(202), D, D, D, P(203), P(204), P(205), P(206), P(450), P(453), P(451), P(452), D, D, D}},
    {42, 2, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(14), P(20)}},
    {42, 3, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(15), P(21)}},
    {42, 4, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(16), P(22)}},
    {42, 5, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(17), P(23)}},
    {42, 6, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(18), P(24)}},
    {42, 7, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, X, P(175), P(176), P(214), P(18)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {P(207), D, P(208), D, P(209), P(210), P(211), P(212), P(454), P(457), P(455), P(456), D, P(19), P(25)}},
    {43, 1, IMAGE_EFFECT_SMALL_BLUR_STAR_ID, kPlain, {C(12), C(4), D, P(215), P(177), P(178), P(216), P(19)}, {D, D, D, D, D, D, D}, false, -1, -1, false, {D, P(214), P(216), P(217), P(218), P(219), P(220), P(221), P(458), P(461), P(459), P(460), P(463), D, D}},
};
// clang-format on

constexpr EffectTypeInfo kTypes[EFFECT_TYPE_COUNT] = {
    {kEffect, -1, false, false, 0b1100},      // 0 money gain: reset before the texts
    {kEffect, -1, false, false, 0},           // 1 money loss
    {kPuff, 334, true, false, 0b1110},        // 2 puff: reset before each layer
    {kEffect, -1, false, false, 0},           // 3 hint
    {kEffect, -1, false, false, 0},           // 4 overlight
    {kEffect, -1, false, false, 0},           // 5 bubbles
    {kStepBy, 116, false, false, 0},          // 6 drink cloud burst
    {kStepBy, 125, true, false, 0},           // 7 drink cloud
    {kEffect, -1, false, false, 0},           // 8 animal
    {kIngredientStepBy, -1, true, false, 0},  // 9 hidden-object trail
    {kEffect, -1, true, false, 0},            // 10 mini-game cloud
    {kEffect, -1, false, false, 0},           // 11 bubble cloud
    {kStepBy, 271, true, false, 0},           // 12 coloured cloud trail
    {kEffect, -1, false, false, 0},           // 13 coloured cloud burst
    {kEffect, -1, false, false, 0},           // 14 star burst
    {kEffect, -1, false, false, 0},           // 15 level cloud
    {kStepBy, 91, true, false, 0},            // 16 level cloud trail
    {kEffect, -1, false, false, 0},           // 17 plant stars
    {kEffect, -1, false, false, 0},           // 18 plant puffs
    {kEffect, -1, false, false, 0},           // 19 plant stars 2
    {kEffect, -1, false, false, 0},           // 20 big powder
    {kEffect, -1, false, false, 0},           // 21 money sparkle
    {kStepBy, 403, false, true, 0},           // 22 money sparkle trail
    {kSamovarStepBy, 407, true, false, 0},    // 23 samovar
    {kEffect, -1, false, false, 0},           // 24 goal reached
    {kEffect, -1, false, false, 0},           // 25 triple picture
    {kStepBy, -1, false, true, 0},            // 26 slice trail: offset from the piece's cel
    {kEffect, -1, true, false, 0},            // 27 puzzle solved
    {kEffect, -1, true, false, 0},            // 28 mini-game 2 stars
    {kEffect, -1, true, false, 0},            // 29 menu stars
    {kStepBy, 136, true, false, 0},           // 30 drink cloud trail
    {kEffect, -1, false, false, 0},           // 31 client cloud
    {kEffect, -1, true, false, 0},            // 32 puff loop
    {kStepBy, 99, true, true, 0},             // 33 comics puff trail
    {kEffect, -1, false, false, 0},           // 34 plant clouds
    {kStepBy, 289, true, false, 0},           // 35 coin trail
    {kEffect, -1, false, false, 0b11100},     // 36 firework stars: reset between the layers
    {kStepBy, 108, false, false, 0},          // 37 drink cloud end
    {kEffect, -1, true, false, 0},            // 38 map twinkle
    {kEffect, -1, true, false, 0},            // 39 star loop
    {kEffect, -1, false, false, 0b10000},     // 40 fireworks: reset before the plain layer
    {kEffect, -1, false, false, 0},           // 41 rocket
    {kEffect, -1, true, false, 0b100},        // 42 map sparkles: reset before the second
    {kStepBy, 215, true, false, 0},           // 43 map star trail
};

// Writes two numbers from one cell: kind P reads an fpoint and puts its x into lo and its y into
// hi, while kind = copies the two numbers held in the cell itself. With another kind neither
// target is touched, so the description must already hold a usable value. The same helper serves
// lower and upper bounds as well as x and y couples such as the spread.
void Pair(double* lo, double* hi, const SheetCell& c) {
  if (c.kind == 'P') {
    // The cell keeps parameter numbers and plain values in the same field, so a parameter number
    // is cast back to int before the lookup.
    const Vireo::FPoint p = FPoint(static_cast<int>(c.a));
    *lo = p.x;
    *hi = p.y;
  } else if (c.kind == '=') {
    *lo = c.a;
    *hi = c.b;
  }
}

// A place cell: the point plus an fpoint (P), the point (X), an fpoint
// itself (F) or a point parameter (M).
void Place(double* px, double* py, const SheetCell& c, double x, double y) {
  // Only P and X use the effect's point; F and M ignore x and y. With the effect at (100, 50) and
  // an fpoint of (4, -2), P gives (104, 48), X gives (100, 50) and F gives (4, -2).
  switch (c.kind) {
    case 'P': {
      const Vireo::FPoint p = FPoint(static_cast<int>(c.a));
      *px = x + p.x;
      *py = y + p.y;
      break;
    }
    case 'X':
      *px = x;
      *py = y;
      break;
    case 'F': {
      const Vireo::FPoint p = FPoint(static_cast<int>(c.a));
      *px = p.x;
      *py = p.y;
      break;
    }
    // The number goes to Point() here and not to FPoint(), so changing a cell between F and M also
    // changes which getter its number is meant for.
    case 'M': {
      const Vireo::Point p = Point(static_cast<int>(c.a));
      *px = p.x;
      *py = p.y;
      break;
    }
    // Unset cells end here, and so do cells with a plain number: a place has no literal form. Both
    // coordinates then keep their earlier values.
    default: break;
  }
}

// Spreads one frect over four wave fields: x is the frequency, y the amplitude, width the phase
// and height the spare value. The rectangle is only a carrier for four numbers, so its width and
// height are not sizes. ApplySheet calls this once for the x wave and once for the y wave.
void Wave(double* f, double* amp, double* phase, double* spare, const SheetCell& c) {
  // Unlike Pair, this takes no plain numbers: a cell of another kind leaves the four fields as
  // they were, so a wave can be set only through a parameter.
  if (c.kind != 'P') return;
  const Vireo::FRect r = FRect(static_cast<int>(c.a));
  *f = r.x;
  *amp = r.y;
  *phase = r.width;
  *spare = r.height;
}

// Returns the new value instead of writing it. The caller passes the field's present value as
// current and assigns the result back, which makes an unset cell change nothing. Calling it with
// some other fallback would overwrite the field for unset cells too.
int IntCell(const SheetCell& c, int current) {
  if (c.kind == 'P') return Int(static_cast<int>(c.a));
  // Plain values are stored in a form shared with fractional cells, so an int field takes them
  // through Truncate.
  if (c.kind == '=') return effects::Truncate(c.a);
  return current;
}
// The float counterpart of IntCell, with the same fallback to current. It is used for single
// values such as the emit rate and the delays; a couple of bounds goes through Pair instead, which
// writes to doubles.
float FloatCell(const SheetCell& c, float current) {
  if (c.kind == 'P') return Float(static_cast<int>(c.a));
  if (c.kind == '=') return static_cast<float>(c.a);
  return current;
}

}  // namespace

// Finds a type's rows with two scans: the first stops at the type's first row, the second at the
// first row after it that has another type. For type 2 they stop at indices 4 and 7, which gives
// three rows. The span points into the constant table, so it stays valid and the caller has
// nothing to free.
std::span<const SheetRow> SheetRows(int type) {
  std::size_t first = 0;
  while (first < std::size(kRows) && kRows[first].type != type) ++first;
  // Starting from first and stopping at the first different type is what requires a type's rows to
  // be adjacent: a row added further down, behind another type, would not be part of the span.
  std::size_t end = first;
  while (end < std::size(kRows) && kRows[end].type == type) ++end;
  // For a type without rows both indices equal the table size, so the span is empty and a loop
  // over it does nothing.
  return std::span<const SheetRow>(kRows + first, end - first);
}

// Looks for the layer number stored in the row, not for a position in the span, so numbering
// starts at 1 as in the table. If two rows of a type had the same number, the first would be
// returned.
const SheetRow* FindSheet(int type, int layer) {
  for (const SheetRow& row : SheetRows(type)) {
    if (row.layer == layer) return &row;
  }
  // Reached for a type without rows as well as for a layer the type lacks: type 1 has only layer
  // 1, so asking for its layer 2 ends here. Callers have to test for null before using the row.
  return nullptr;
}

// The type number is used directly as the index, so the entries of kTypes must stay in the order
// of the type numbers; inserting one in the middle would shift the settings of the types behind
// it.
const EffectTypeInfo& TypeInfo(int type) {
  // Static because the function returns a reference, which must stay valid after the call. Its
  // values equal those of a plain entry such as type 1, so an unknown type number is treated as an
  // ordinary effect with no extra settings.
  static constexpr EffectTypeInfo kNone{kEffect, -1, false, false, 0};
  // Both bounds are tested before the table is indexed, so a negative number or one equal to
  // EFFECT_TYPE_COUNT selects kNone.
  return type >= 0 && type < EFFECT_TYPE_COUNT ? kTypes[type] : kNone;
}

// Writes one row over the description in place. It doesn't clear anything first: apart from the
// cells that set a value, the fields keep what the caller or an earlier layer put there. The point
// (x, y) matters only to the three place cells, namely position, draw offset and origin; the other
// cells give the same result wherever the effect starts.
void ApplySheet(EmitterDesc& d, const SheetRow& row, double x, double y) {
  // A negative picture number means the row names no picture. The image then stays as it was, so
  // it has to be supplied elsewhere or may be the one of an earlier layer.
  if (row.picture >= 0) d.mImage = Picture(row.picture);
  // Each of these passes the field itself as the fallback, so an unset cell assigns the field its
  // own value.
  d.mDrawLayer = IntCell(row.a[kDrawLayer], d.mDrawLayer);
  d.mDrawMode = IntCell(row.a[kDrawMode], d.mDrawMode);
  d.mColorMode = IntCell(row.a[kColorMode], d.mColorMode);
  // Type 11 has an M cell here, so its position comes from a point parameter and the effect's own
  // point plays no part in it.
  Place(&d.mPositionX, &d.mPositionY, row.a[kPosition], x, y);
  d.mMaxAlpha = IntCell(row.a[kMaxAlpha], d.mMaxAlpha);
  // StarBurstRecipe and BubbleCloudRecipe build one list entry per particle from this field, so a
  // change to the cell's value also changes the length of their position lists.
  d.mMaxParticles = IntCell(row.a[kMaxParticles], d.mMaxParticles);
  d.mEmitRate = FloatCell(row.a[kEmitRate], d.mEmitRate);
  const SheetCell& additive = row.a[kAdditive];
  // There is no helper for bools, so both forms are handled here. A parameter is read with Bool(),
  // a plain number counts as true unless it is 0, and another kind matches neither test and leaves
  // the flag alone.
  if (additive.kind == 'P') d.mAdditive = Bool(static_cast<int>(additive.a));
  if (additive.kind == '=') d.mAdditive = additive.a != 0;

  // The draw offset follows the same rules as the position, and a row has to combine the two with
  // care. In type 2, layer 1 the position is the effect's point plus fpoint 343 while the draw
  // offset is fpoint 343 alone; type 27 does the reverse, with fpoint 370 alone as position and
  // the point added in the draw offset.
  Place(&d.mDrawOffsetX, &d.mDrawOffsetY, row.other[kDrawOffset], x, y);
  // Type 2 uses X for this cell, which makes the effect's own point the origin of its layers.
  Place(&d.mOriginX, &d.mOriginY, row.other[kOrigin], x, y);
  // For the scale and the frame pause the fpoint's x is the lower bound and its y the upper one.
  // Nothing here sorts them, so the parameter has to list them in that order.
  Pair(&d.mScaleMin, &d.mScaleMax, row.other[kScale]);
  Pair(&d.mFramePauseMin, &d.mFramePauseMax, row.other[kFramePause]);
  // The three delays are single floats, so a P cell here needs the number of a float parameter and
  // not of an fpoint.
  d.mStartDelay = FloatCell(row.other[kStartDelay], d.mStartDelay);
  d.mRespawnDelay = FloatCell(row.other[kRespawnDelay], d.mRespawnDelay);
  d.mLifetimePad = FloatCell(row.other[kLifetimePad], d.mLifetimePad);

  // Here the two numbers are the x and y spread and not a lower and an upper bound: an fpoint of
  // (20, 5) gives a spread of 20 across and 5 down.
  Pair(&d.mSpreadX, &d.mSpreadY, row.b[kSpread]);
  // From here to the life time the two numbers are bounds again, x into Min and y into Max. An
  // fpoint of (1.5, 3) in the life cell gives mLifeMin 1.5 and mLifeMax 3.
  Pair(&d.mGravityMin, &d.mGravityMax, row.b[kGravity]);
  Pair(&d.mSpeedMin, &d.mSpeedMax, row.b[kSpeed]);
  Pair(&d.mSpinMin, &d.mSpinMax, row.b[kSpin]);
  Pair(&d.mAngleMin, &d.mAngleMax, row.b[kAngle]);
  Pair(&d.mFadeInMin, &d.mFadeInMax, row.b[kFadeIn]);
  Pair(&d.mFadeOutMin, &d.mFadeOutMax, row.b[kFadeOut]);
  Pair(&d.mLifeMin, &d.mLifeMax, row.b[kLife]);
  // Pointer fields point into the table only where the array holds what the
  // layer reads from it, else they are left unset; the scale animation
  // needs all three of its arrays.
  if (row.b[kColorRange].kind == 'P') d.mColorRange = ColorPair(static_cast<int>(row.b[kColorRange].a));
  // The three cells are taken as a group. If one of them is not a P cell, the whole step is
  // skipped and the pointers keep their earlier values, which is different from the case below
  // where a lookup fails.
  if (row.b[kScaleTimes].kind == 'P' && row.b[kScalesX].kind == 'P' && row.b[kScalesY].kind == 'P') {
    const float* times = FloatTriple(static_cast<int>(row.b[kScaleTimes].a));
    const float* sx = FloatTriple(static_cast<int>(row.b[kScalesX].a));
    const float* sy = FloatTriple(static_cast<int>(row.b[kScalesY].a));
    // One missing array clears all three pointers, even if an earlier layer had set them. If times
    // and sx are found but sy is null, the layer gets no scale arrays at all and never a partly
    // filled set.
    const bool all = times && sx && sy;
    d.mScaleTimes = all ? times : nullptr;
    d.mScalesX = all ? sx : nullptr;
    d.mScalesY = all ? sy : nullptr;
  }
  // Only a parameter can supply the drift range, since the field is a pointer to a stored pair and
  // a plain number in the cell has no such pair to point to.
  if (row.b[kDrift].kind == 'P') d.mDriftRange = FPointPair(static_cast<int>(row.b[kDrift].a));
  // The two axes have separate cells, so a row can set a wave for one axis and leave the other as
  // it was.
  Wave(&d.mWaveFreqX, &d.mWaveAmpX, &d.mWavePhaseX, &d.mWaveSpareX, row.b[kXWave]);
  Wave(&d.mWaveFreqY, &d.mWaveAmpY, &d.mWavePhaseY, &d.mWaveSpareY, row.b[kYWave]);
}

// Creates the layer object for the classes that need only the row. Null has two meanings: the
// class has no case here, as with kPlain and kBubble, or memory ran out. A caller that must tell
// them apart has to look at row.layerClass. The function keeps no reference to the layer, so the
// caller has to take charge of it.
CLayerStandart* MakeSheetLayer(const SheetRow& row) {
  switch (row.layerClass) {
    case kSin: {
      // The two wave maxima are frect parameter numbers and are looked up once, at creation. Rows
      // of other classes hold -1 there, so a row changed to kSin also needs real numbers in both
      // places.
      auto* layer = new (std::nothrow) CLayerSin(FRect(row.waveMaxX), FRect(row.waveMaxY));
      // The nothrow new gives null when memory runs out, so the flag is set only on a layer that
      // exists. In the table only the two rows of type 18 turn it on.
      if (layer) layer->mCircular = row.circular;
      return layer;
    }
    // The remaining classes are built without arguments; what their layers need beyond the
    // description is set afterwards, as FireworksRecipe and RocketRecipe do with their lists.
    case kMoneyClick: return new (std::nothrow) CLayerMoneyClick();
    case kFireworks: return new (std::nothrow) CLayerFireworks();
    case kFireworks1: return new (std::nothrow) CLayerFireworks1();
    // Bubble layers end here because their constructor needs the effect and a size drawn at
    // random, neither of which is in the row; BubblesRecipe and BubbleCloudRecipe create them
    // themselves. A new layer class needs its own case above, or it will be handled like a plain
    // one and give null.
    default: return nullptr;
  }
}

}  // namespace recipe
