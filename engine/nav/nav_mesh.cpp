/*
 * Voxelises level triangles with Recast, packs the result into a single-tile Detour mesh and
 * answers point and path queries on it. build() drops the old mesh first, carries each stage in
 * local owners, and stores the mesh and its query together at the very end, so a failure at any
 * stage leaves no mesh. The queries read that pair through one shared filter, which accepts the
 * polygons build() flagged as walkable. The generation counter changes whenever polygon references
 * may have become stale.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace engine {

// Agents keep corridors as std::uint32_t and hand those arrays straight to Detour, which would
// write past them with 64-bit references.
static_assert(sizeof(dtPolyRef) == 4, "the engine stores 32-bit polygon references");

namespace {

// build() sets this bit on walkable polygons and the filter requires it, so the two must change
// together.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxGridCells = 4096;
// Absorbs float noise when sizes are rounded to whole cells and when a distance is compared with
// its limit.
constexpr float kEpsilon = 1e-4f;

// Recast reports through a context; only its errors matter to us.
class BuildContext : public rcContext {
public:
    // rcContext(true) turns on logging and timing together; the timing is switched off again.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            Log::error("nav mesh build: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

// Recast structures must go back through their own free functions. Owning them with these deleters
// lets build() return early from any stage without a leak.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Both bounds are inclusive; NaN and infinities fail.
bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

// Reports the first problem found. The order matters: cellHeight is checked before it bounds
// agentHeight, and agentHeight before it bounds agentMaxClimb.
std::string NavBuildSettings::validate() const {
    if (!inRange(cellSize, 0.05f, 2.0f)) return "cellSize must be in [0.05, 2]";
    if (!inRange(cellHeight, 0.02f, 1.0f)) return "cellHeight must be in [0.02, 1]";
    if (!inRange(agentRadius, 0.0f, 5.0f)) return "agentRadius must be in [0, 5]";
    // With a cellHeight of 0.1 the least height is 0.3, so the clearance in build() comes to at
    // least three cells.
    if (!inRange(agentHeight, 3.0f * cellHeight, 20.0f)) return "agentHeight must be in [3 * cellHeight, 20]";
    if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0.0f || agentMaxClimb >= agentHeight)
        return "agentMaxClimb must be in [0, agentHeight)";
    if (!inRange(agentMaxSlope, 0.0f, 89.0f)) return "agentMaxSlope must be in [0, 89]";
    if (!std::isfinite(minRegionArea) || minRegionArea < 0.0f) return "minRegionArea must be >= 0";
    return {};
}

// The deleters are defined here because the header only forward-declares the Detour types.
void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

// The filter is made once and survives clear() and rebuilds, so a reference from filter() stays
// valid as long as the NavMesh does.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

// Needs the complete dtQueryFilter type. Members are destroyed in reverse order of declaration, so
// the query goes before the mesh it points into.
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    // The query points into the mesh: it goes first.
    query_.reset();
    mesh_.reset();
    // Counts even when there was no mesh. A successful build therefore adds two, a failed one adds
    // one.
    ++generation_;
}

int NavMesh::polygonCount() const {
    if (!mesh_) return 0;
    const dtNavMesh& m = *mesh_;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        // A tile slot without a header holds no data.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

bool NavMesh::build(const StaticGeometry& geometry, const NavBuildSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    // Runs before any check, so even rejected settings or geometry remove the old mesh. settings_
    // likewise keeps the values of a failed attempt.
    clear();
    settings_ = s;
    if (std::string why = s.validate(); !why.empty()) {
        Log::error("nav mesh build: " + why);
        return false;
    }
    const std::size_t vertexCount = geometry.vertices.size();
    const std::size_t indexCount = geometry.indices.size();
    if (indexCount % 3 != 0) {
        Log::error("nav mesh build: index count is not a multiple of three");
        return false;
    }
    if (vertexCount == 0 || indexCount == 0) return false;
    // Recast reads vertices through these indices without checking them, so a bad one has to be
    // caught here.
    for (int i : geometry.indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertexCount) {
            Log::error("nav mesh build: triangle index out of range");
            return false;
        }
    }
    std::vector<float> verts;
    verts.reserve(vertexCount * 3);
    for (const glm::vec3& v : geometry.vertices) {
        // A single NaN or infinity would spoil the bounds, and the grid size computed from them.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::error("nav mesh build: vertex is not finite");
            return false;
        }
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    const int nv = static_cast<int>(vertexCount);
    const int nt = static_cast<int>(indexCount / 3);
    const int* tris = geometry.indices.data();

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up (never let an agent into a gap it does not fit); climb rounds down.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight - kEpsilon));
    // The epsilon keeps a quotient such as 3.99999 from dropping to 3. The defaults, 0.4 over 0.1,
    // give 4 cells.
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight + kEpsilon));
    // A radius of 0.6 with 0.25 cells is 2.4 and becomes 3 cells; 0.5 stays at exactly 2.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - kEpsilon));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: with 0.25 m cells, 4 square metres are 64 cells and the merge
    // limit of 20 is 320.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (s.cellSize * s.cellSize));
    // Detour's polygons have a fixed number of vertex slots, so Recast must not make larger ones.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Levels are laid out on round coordinates. Offset half a cell sideways, the faces there fall inside
    // cells instead of on their borders, where the rasteriser counts them on both sides; offset almost a cell
    // down, a floor at a multiple of the cell height gets its surface at its own height, not a cell above.
    cfg.bmin[0] -= 0.5f * cfg.cs;
    cfg.bmin[2] -= 0.5f * cfg.cs;
    cfg.bmin[1] -= 0.99f * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before the heightfield is allocated, since its memory grows with width times height.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        Log::error("nav mesh build: level too large for the cell size (" + std::to_string(cfg.width) + " x " +
                   std::to_string(cfg.height) + " cells)");
        return false;
    }
    // Geometry with almost no extent along one axis could otherwise round to zero cells.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Triangles start as unwalkable and those within the slope limit get marked. The steep ones
    // are still rasterised, so they act as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
        return false;
    verts = {};
    // The first filter makes low obstacle tops walkable when they are within climbing height of
    // walkable ground. The other two then remove ledges and spots with too little headroom,
    // including any the first one let in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The later stages work from the compact heightfield, so the solid one is released early to
    // lower peak memory.
    solid.reset();
    // Erosion comes before the regions are built, so the finished polygons already keep the
    // agent's radius from walls and a path can run along their edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Watershed regions: the best polygons for open ground with scattered obstacles.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    // Needs the distance field built just above. The border is 0 because the level is one tile
    // with no neighbours to stitch to.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return false;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return false;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return false;
    // Held until now because the detail mesh samples its heights from the compact heightfield.
    chf.reset();
    contours.reset();
    if (poly->npolys == 0) return false;  // nothing walkable
    // Polygons store vertex indices in 16 bits, with 0xffff reserved.
    if (poly->nverts >= 0xffff) {
        Log::error("nav mesh build: too many vertices for one mesh; raise cellSize");
        return false;
    }
    // Recast leaves the flags for the caller to fill. A polygon with flags 0 fails the filter, so
    // queries would find nothing without this step.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing leaves the optional parts, such as off-mesh connections, empty.
    std::memset(&params, 0, sizeof(params));
    // These pointers are borrowed: poly and detail must stay alive until dtCreateNavMeshData has
    // copied from them.
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree speeds up the box searches behind findNearestPoly.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::error("nav mesh build: could not pack the mesh");
        return false;
    }
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return false;
    }
    // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds, and only then.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Log::error("nav mesh build: could not load the mesh");
        return false;
    }
    // The query stores the mesh's raw address. Moving the unique_ptr later does not move the mesh,
    // so that address stays good.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
        Log::error("nav mesh build: could not create the query");
        return false;
    }
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    // A second bump after the one in clear(), so an agent that looked in between also notices the
    // new mesh.
    ++generation_;
    lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

NavHit NavMesh::samplePosition(const glm::vec3& point, float maxDistance) const {
    NavHit hit;
    // The negated comparison rejects a NaN distance too, and one sum carries a NaN or infinity
    // from any coordinate into a single test.
    if (!query_ || !(maxDistance >= 0.0f) || !std::isfinite(point.x + point.y + point.z)) return hit;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    const float center[3] = {point.x, point.y, point.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // A search that finds nothing still succeeds, with a reference of 0. The box is also a
    // half-size: with maxDistance 1 its corners lie about 1.73 away, hence the distance test
    // below.
    if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearest)) || !ref)
        return hit;
    const glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    // The search box reaches past the sphere at its corners.
    if (glm::distance(p, point) > maxDistance + kEpsilon) return hit;
    hit.found = true;
    hit.position = p;
    return hit;
}

bool NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                            float searchDistance) const {
    corners.clear();
    if (!query_) return false;
    const float ext[3] = {searchDistance, searchDistance, searchDistance};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    // The statuses can be ignored because a reference stays 0 when nothing is found.
    query_->findNearestPoly(a, ext, filter_.get(), &startRef, startPt);
    query_->findNearestPoly(b, ext, filter_.get(), &endRef, endPt);
    if (!startRef || !endRef) return false;
    // A route of more than 1024 polygons is cut off here and then handled like one that cannot
    // reach the target.
    std::vector<dtPolyRef> path(1024);
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, startPt, endPt, filter_.get(), path.data(), &count,
                                        static_cast<int>(path.size()))) ||
        count == 0)
        return false;
    // The corridor stops short of the target, so the end moves to the point of its last polygon
    // closest to the one asked for. Otherwise the straight path would aim outside the corridor.
    if (path[static_cast<std::size_t>(count - 1)] != endRef)
        query_->closestPointOnPoly(path[static_cast<std::size_t>(count - 1)], b, endPt, nullptr);
    // Room for both ends and one corner per polygon.
    std::vector<float> points(static_cast<std::size_t>(count + 2) * 3);
    int n = 0;
    query_->findStraightPath(startPt, endPt, path.data(), count, points.data(), nullptr, nullptr, &n,
                             count + 2);
    for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return n > 0;
}

}  // namespace engine
